#include <QWidget>

#include "window/taskbar_button.h"

namespace cubic {

void GiveTaskbarButtonTitle(QWidget& /*window*/, const QString& /*title*/) {}

void ShowMinimizedToTaskbar(QWidget& window) { window.showMinimized(); }

}  // namespace cubic
