#include "window/start_up.h"

namespace cubic {

// X11 and Wayland launchers pass no show state to a program.
ShowRequest StartupShowRequest() { return ShowRequest::Normal; }

}  // namespace cubic
