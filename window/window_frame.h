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
//   X11: the Motif hints without resize handles, with the functions move,
//     minimise, maximise, close and resize (window managers offer maximise
//     only with resize); a size dragged outside the maximised state is
//     undone at once. Size hints with the smallest size equal to the largest
//     would forbid maximising.
//   Elsewhere (Wayland, offscreen): nothing beyond Qt's own frame.
void KeepBorderFixed(QWidget& window);

}  // namespace cubic
