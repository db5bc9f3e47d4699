#include "window/application.h"

#include <QIcon>
#include <QPixmap>

#include "resources/cubic.xpm"

#include "window/failure_report.h"
#include "window/locale_settings.h"

namespace cubic {
namespace {

// The fields have a sunken border, as the classic Windows style draws it;
// Windows itself keeps its native style. Chosen before the application is
// built, so that "-style" and QT_STYLE_OVERRIDE still win, and no other
// style is made first. The classic frames also paint faster than Fusion's
// rounded ones, which shortens the way to the first paint.
int& WithClassicStyle(int& argc) {
#ifndef Q_OS_WIN
  QApplication::setStyle(QStringLiteral("Windows"));
#endif
  return argc;
}

}  // namespace

CubicApplication::CubicApplication(int& argc, char** argv)
    : QApplication(WithClassicStyle(argc), argv) {
  ReadLocaleSeparator();
  FollowLocaleSettings(*this);
  setApplicationName(QStringLiteral("cubic"));
  // The desktop shows the program under the entry's name, the title; the
  // title is not set as display name, which Qt would append to every caption.
  setDesktopFileName(QStringLiteral("cubic"));
  // From the compiled-in image: read as a file, the icon would first have Qt
  // load every image-format plugin and the decompressor of the resources.
  setWindowIcon(QIcon(QPixmap(cubic_xpm)));
}

bool CubicApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  Guarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace cubic
