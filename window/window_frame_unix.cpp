#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>

#include "window/window_frame.h"
#include "window/x11_atom.h"

namespace cubic {
namespace {

// The Motif window manager hints (_MOTIF_WM_HINTS): flags, functions,
// decorations, input mode, status.
enum : std::uint32_t {
  kHintsFunctions = 1u << 0,
  kHintsDecorations = 1u << 1,
  kFunctionResize = 1u << 1,
  kFunctionMove = 1u << 2,
  kFunctionMinimize = 1u << 3,
  kFunctionMaximize = 1u << 4,
  kFunctionClose = 1u << 5,
  kDecorationBorder = 1u << 1,
  kDecorationTitle = 1u << 3,
  kDecorationMenu = 1u << 4,
  kDecorationMinimize = 1u << 5,
  kDecorationMaximize = 1u << 6,
};

// X11: no resize handles on the border. Qt writes these hints when it makes
// the native window, always with the handles; they are replaced here, before
// the window is mapped. The resize function stays: window managers offer
// maximise only to a window they may resize.
void HideResizeHandles(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t hints_atom = InternAtom(connection, "_MOTIF_WM_HINTS");
  if (hints_atom == XCB_ATOM_NONE) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const std::array<std::uint32_t, 5> hints = {
      kHintsFunctions | kHintsDecorations,
      kFunctionResize | kFunctionMove | kFunctionMinimize | kFunctionMaximize | kFunctionClose,
      kDecorationBorder | kDecorationTitle | kDecorationMenu | kDecorationMinimize |
          kDecorationMaximize,
      0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints_atom, hints_atom, 32,
                      hints.size(), hints.data());
  xcb_flush(connection);
}

// Outside the maximised and full-screen states the window keeps its designed
// size (its smallest), whatever size the window system gives it: that size
// is undone. The window's largest size stays open (no size hint or
// set_max_size equal to the smallest), as window managers and compositors
// offer maximise only to a window that may grow.
//   Wayland: at once. A configure event's size is only the largest the
//     window may take outside those states; Qt applies it and hands the
//     resize on before its next commit, so the designed size is the one
//     committed, and the compositor gets no request to answer.
//   X11: once the drag is over. A window manager ignores the program's own
//     size while it drags the border.
class DesignedSizeKeeper final : public QObject {
 public:
  DesignedSizeKeeper(QWidget& window, int settle_ms) : QObject(&window), window_(window) {
    settle_.setSingleShot(true);
    settle_.setInterval(settle_ms);
    connect(&settle_, &QTimer::timeout, this, [this] {
      if (Resized()) Restore();
    });
  }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::Resize || !Resized()) return false;
    if (settle_.interval() == 0) {
      Restore();
    } else {
      settle_.start();
    }
    return false;
  }

 private:
  bool Resized() const {
    return !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
           window_.size() != window_.minimumSize();
  }
  void Restore() { window_.resize(window_.minimumSize()); }

  QWidget& window_;
  QTimer settle_;
};

}  // namespace

void KeepBorderFixed(QWidget& window) {
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  if (x11) HideResizeHandles(window);
  window.installEventFilter(new DesignedSizeKeeper(window, x11 ? 200 : 0));
}

}  // namespace cubic
