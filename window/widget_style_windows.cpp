#include "window/widget_style.h"

namespace cubic {

void ChooseWidgetStyle() {}

}  // namespace cubic
