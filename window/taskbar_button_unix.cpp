#include <QByteArray>
#include <QWidget>
#include <cstdint>

#include "window/taskbar_button.h"
#include "window/x11_connection.h"

namespace cubic {

// X11 names a window twice: its caption (WM_NAME, _NET_WM_NAME) and its icon
// name (WM_ICON_NAME, _NET_WM_ICON_NAME), which taskbars, pagers and
// minimised windows show. Qt writes _NET_WM_ICON_NAME from the icon text;
// WM_ICON_NAME, read by window managers that know only the older name, is
// written here in UTF-8, which Xlib's text properties read as such. Wayland
// has one name only, the caption; desktops there name the program's button
// after its desktop entry.
void GiveTaskbarButtonTitle(QWidget& window, const QString& title) {
  window.setWindowIconText(title);
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
  if (utf8 == XCB_ATOM_NONE) return;
  const QByteArray text = title.toUtf8();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      XCB_ATOM_WM_ICON_NAME, utf8, 8, static_cast<std::uint32_t>(text.size()),
                      text.constData());
  xcb_flush(connection);
}

void ShowMinimizedToTaskbar(QWidget& window) { window.showMinimized(); }

}  // namespace cubic
