/*
 * Maps the show state in the process's start-up information to a ShowRequest; wShowWindow counts
 * only when STARTF_USESHOWWINDOW is set, otherwise Normal.
 */
#include <windows.h>

#include "window/start_up.h"

namespace cubic {

ShowRequest StartupShowRequest() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  if (startup.dwFlags & STARTF_USESHOWWINDOW) {
    if (startup.wShowWindow == SW_SHOWMAXIMIZED) return ShowRequest::Maximized;
    if (startup.wShowWindow == SW_SHOWMINNOACTIVE) return ShowRequest::Minimized;
  }
  return ShowRequest::Normal;
}

}  // namespace cubic
