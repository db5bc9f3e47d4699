/*
 * Sets the style through a static call, needing no application object.
 */
#include <QApplication>

#include "window/widget_style.h"

namespace cubic {

void ChooseWidgetStyle() { QApplication::setStyle(QStringLiteral("Windows")); }

}  // namespace cubic
