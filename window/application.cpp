#include "window/application.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "resources/cubic_icon.h"
#include "user_locale/user_decimal_separator.h"
#include "window/failure_report.h"
#include "window/locale_settings.h"
#include "window/widget_style.h"

namespace cubic {
namespace {

// Chosen before the application is built (window/widget_style.h).
int& WithWidgetStyle(int& argc) {
  ChooseWidgetStyle();
  return argc;
}

// Built pixel by pixel: read from a file the icon would first have Qt load
// every image-format plugin and the resources' decompressor, and Qt's XPM
// reader parses with code (sscanf) the program otherwise never runs.
QImage IconImage() {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
  for (int y = 0; y < kIconSize; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kIconSize; ++x) line[x] = IconColour(kIconRows[y][x]);
  }
  return image;
}

}  // namespace

CubicApplication::CubicApplication(int& argc, char** argv)
    : QApplication(WithWidgetStyle(argc), argv) {
  ReadUserDecimalSeparator();
  FollowLocaleSettings(*this);
  setApplicationName(QStringLiteral("cubic"));
  // The desktop shows the program under the entry's name, the title; the
  // title is not set as display name, which Qt would append to every caption.
  setDesktopFileName(QStringLiteral("cubic"));
  setWindowIcon(QIcon(QPixmap::fromImage(IconImage())));
}

bool CubicApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  Guarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace cubic
