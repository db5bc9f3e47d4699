#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

#include "window/window_frame.h"
#include "window/x11_connection.h"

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
void HideResizeHandles(QWidget& window, xcb_connection_t* connection) {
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

// Whether a mouse button is held on the X11 screen: while a window manager
// drags the border it holds the pointer, and the program sees no events.
bool PointerButtonHeld(xcb_connection_t* connection, xcb_window_t window) {
  const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr),
      &std::free);
  constexpr std::uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                     XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
  return reply && (reply->mask & kButtons) != 0;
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
//   X11: once the drag is over, when no mouse button is held and no resize
//     came for a moment (a window manager ignores the program's own size
//     while it drags the border, and one that insists on a size of its own
//     is asked again only now and then).
class DesignedSizeKeeper final : public QObject {
 public:
  // `dragging` tells whether the window system is still dragging the border;
  // none: it never is.
  DesignedSizeKeeper(QWidget& window, std::function<bool()> dragging)
      : QObject(&window), window_(window), dragging_(std::move(dragging)) {
    settle_.setSingleShot(true);
    settle_.setInterval(200);
    connect(&settle_, &QTimer::timeout, this, [this] {
      if (!Resized()) return;
      if (dragging_()) {
        settle_.start();
      } else {
        Restore();
      }
    });
  }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() != QEvent::Resize || !Resized()) return false;
    if (dragging_) {
      settle_.start();
    } else {
      Restore();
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
  std::function<bool()> dragging_;
  QTimer settle_;
};

}  // namespace

void KeepBorderFixed(QWidget& window) {
  std::function<bool()> dragging;
  if (xcb_connection_t* connection = X11Connection()) {
    HideResizeHandles(window, connection);
    dragging = [connection, id = static_cast<xcb_window_t>(window.winId())] {
      return PointerButtonHeld(connection, id);
    };
  }
  window.installEventFilter(new DesignedSizeKeeper(window, std::move(dragging)));
}

}  // namespace cubic
