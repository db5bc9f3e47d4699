#include "window/start_up.h"

#include <QFileInfo>
#include <exception>

#include "solver/extended.h"
#include "window/application.h"
#include "window/failure_report.h"
#include "window/main_form.h"
#include "window/taskbar_button.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace cubic {
namespace {

// A code address inside the start-up, for the failure box.
[[gnu::noinline]] const void* CallerAddress() { return __builtin_return_address(0); }

QString ModuleName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

}  // namespace

int RunCalculator(int& argc, char** argv) {
  return RunCalculator(argc, argv, [] { return std::make_unique<TForm1>(); });
}

int RunCalculator(int& argc, char** argv, const WindowFactory& create_window) {
  InitFloatingPoint();
  CubicApplication application(argc, argv);
  std::unique_ptr<QWidget> window;
  try {
    window = create_window();
    GiveTaskbarButtonTitle(*window,
                           QString::fromUtf8(kApplicationTitle.data(), kApplicationTitle.size()));
    ShowMainWindow(*window, StartupShowRequest());
  } catch (const std::exception& failure) {
    PresentFailure(StartupFailureBox(failure, ModuleName(), CallerAddress()));
    return 1;
  }
  return application.exec();
}

ShowRequest StartupShowRequest() {
#ifdef Q_OS_WIN
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  if (startup.dwFlags & STARTF_USESHOWWINDOW) {
    if (startup.wShowWindow == SW_SHOWMAXIMIZED) return ShowRequest::Maximized;
    if (startup.wShowWindow == SW_SHOWMINNOACTIVE) return ShowRequest::Minimized;
  }
#endif
  // X11 and Wayland launchers pass no show state to a program.
  return ShowRequest::Normal;
}

void ShowMainWindow(QWidget& window, ShowRequest request) {
  switch (request) {
    case ShowRequest::Minimized:
      ShowMinimizedToTaskbar(window);
      return;
    case ShowRequest::Maximized:
      window.showMaximized();
      break;
    case ShowRequest::Normal:
      window.show();
      break;
  }
  window.activateWindow();
}

}  // namespace cubic
