#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "window/window_frame.h"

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

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Window managers tie maximising to resizing (openbox offers maximise only
// to a window it may resize), so the hints cannot forbid dragging the border
// alone: a size the user drags outside the maximised state is undone once
// the drag is over (a window manager ignores the program's own size while it
// drags).
class DesignedSizeKeeper final : public QObject {
 public:
  explicit DesignedSizeKeeper(QWidget& window) : QObject(&window), window_(window) {
    settle_.setSingleShot(true);
    settle_.setInterval(200);
    connect(&settle_, &QTimer::timeout, this, [this] {
      if (Dragged()) window_.resize(window_.minimumSize());
    });
  }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Resize && Dragged()) settle_.start();
    return false;
  }

 private:
  bool Dragged() const {
    return !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
           window_.size() != window_.minimumSize();
  }

  QWidget& window_;
  QTimer settle_;
};

}  // namespace

void KeepBorderFixed(QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t hints_atom = Atom(connection, "_MOTIF_WM_HINTS");
  if (hints_atom == XCB_ATOM_NONE) return;
  // Qt writes these hints when it makes the native window, always with the
  // resize handles; they are replaced here, before the window is mapped.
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
  window.installEventFilter(new DesignedSizeKeeper(window));
}

}  // namespace cubic
