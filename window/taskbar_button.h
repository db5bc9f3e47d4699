// The program's button on the taskbar and in the task switcher: it shows the
// program's title, while the window's caption bar shows the window's caption.
#pragma once

class QString;
class QWidget;

namespace cubic {

// Windows: makes `window` (a top-level widget not yet shown) owned by a
// window that is never seen (zero size) and carries `title` and the
// program's icon. That owner holds the taskbar button and the task
// switcher's entry; `window`, being owned, has none of its own. Closing the
// button closes `window`; minimising `window` minimises the owner, which
// hides `window` until the button restores it; activating the button
// activates `window` (or its open message box).
// X11: `title` becomes the window's icon name, which taskbars and minimised
// windows show beside or in place of the caption.
// Wayland: nothing; desktops name the program after its desktop entry.
void GiveTaskbarButtonTitle(QWidget& window, const QString& title);

// Shows `window` minimised to the program's taskbar button, without
// activating it.
void ShowMinimizedToTaskbar(QWidget& window);

}  // namespace cubic
