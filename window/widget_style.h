// The widget style the calculator's fields are drawn in.
#pragma once

namespace cubic {

// Chooses the style before the application object is built, so that
// "-style" and QT_STYLE_OVERRIDE still win and no other style is made first.
//   Windows: nothing; the system's native style stays.
//   Elsewhere: Qt's "Windows" style, whose fields have the sunken border of
//     the classic Windows look (its frames also paint faster than Fusion's
//     rounded ones, which shortens the way to the first paint).
void ChooseWidgetStyle();

}  // namespace cubic
