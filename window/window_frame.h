// The frame of the calculator's window: a single border that cannot be
// dragged, and a caption bar with the system menu and the minimise, maximise
// and close buttons. Maximising enlarges the window and leaves every control
// at its place and size; the window's smallest size is its designed size.
#pragma once

class QWidget;

namespace cubic {

// Gives `window` (a top-level widget; its native window is made if need be)
// such a frame.
//   Windows: a caption with a maximise box and no sizing frame.
//   Elsewhere: outside the maximised and full-screen states a size that the
//     window system gives the window is undone (on Wayland before the window
//     shows it, on X11 once the border's drag is over); the largest size is
//     left open, as window managers and compositors offer maximise only to
//     a window that may grow. X11: the Motif hints without resize handles.
void KeepBorderFixed(QWidget& window);

}  // namespace cubic
