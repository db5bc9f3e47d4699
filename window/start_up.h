// Bringing the calculator up and running it until its window closes.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace cubic {

using WindowFactory = std::function<std::unique_ptr<QWidget>()>;

// Sets up the floating point, creates the application and the main window,
// shows it and runs the event loop. Returns the exit code: 0 once the window
// has closed, 1 after a failure during start-up, which the "Application
// Error" box reports first.
int RunCalculator(int& argc, char** argv);

// The same with the main window made by `create_window`.
int RunCalculator(int& argc, char** argv, const WindowFactory& create_window);

// How the system asked for the first window to be shown.
enum class ShowRequest { Normal, Maximized, Minimized };

// The request the program was started with: Windows' start-up show state
// (SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE); desktops without such requests give
// Normal.
ShowRequest StartupShowRequest();

// Shows `window` as requested. A normal or maximised window is activated as
// well (without a window manager nothing else would); a minimised one waits
// for the user.
void ShowMainWindow(QWidget& window, ShowRequest request);

}  // namespace cubic
