#include "window/start_up.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "solver/extended.h"
#include "window/application.h"
#include "window/failure_report.h"
#include "window/main_form.h"
#include "window/taskbar_button.h"

namespace cubic {
namespace {

// A code address inside the start-up, for the failure box.
[[gnu::noinline]] const void* CallerAddress() { return __builtin_return_address(0); }

QString ModuleName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// Qt's Wayland platform can hang for good while it closes its connection to
// the compositor: its event thread waits for a read that the main thread has
// prepared and will never make. Once the window has closed nothing is left to
// save or hand over (a Wayland clipboard's owner loses it when it leaves
// anyway), so there the program ends at once, without that teardown.
int EndAfterWindowClosed(int status) {
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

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
    return EndAfterWindowClosed(1);
  }
  return EndAfterWindowClosed(application.exec());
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
