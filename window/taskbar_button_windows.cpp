#include <windows.h>
// After windows.h:
#include <commctrl.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "window/taskbar_button.h"

namespace cubic {
namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr UINT kActivateWindow = WM_APP + 1;
// Set on the owner while the window is hidden because the owner is minimised.
constexpr wchar_t kHiddenWithOwner[] = L"CubicHiddenWithOwner";

HWND Handle(const QWidget& window) { return reinterpret_cast<HWND>(window.winId()); }

// The owner's messages: what reaches the taskbar button goes on to the
// window the user sees.
LRESULT CALLBACK OwnerProcedure(HWND owner, UINT message, WPARAM w_param, LPARAM l_param,
                                UINT_PTR /*id*/, DWORD_PTR main_window) {
  const auto main = reinterpret_cast<HWND>(main_window);
  switch (message) {
    case WM_CLOSE:  // the taskbar's and the task switcher's close command
      PostMessageW(main, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      // Activated from the button or the task switcher: pass it on once the
      // activation is over.
      if (LOWORD(w_param) != WA_INACTIVE) PostMessageW(owner, kActivateWindow, 0, 0);
      return 0;
    case WM_SIZE:
      // The window goes and comes back with the minimised owner. Windows
      // hides owned windows itself (then IsWindowVisible is already false
      // here); wine does not.
      if (w_param == SIZE_MINIMIZED && IsWindowVisible(main)) {
        SetPropW(owner, kHiddenWithOwner, reinterpret_cast<HANDLE>(1));
        ShowWindow(main, SW_HIDE);
      } else if (w_param == SIZE_RESTORED && RemovePropW(owner, kHiddenWithOwner) != nullptr) {
        ShowWindow(main, SW_SHOWNA);
      }
      break;
    case kActivateWindow:
      if (!IsIconic(owner)) {
        // The window, or the message box it has open.
        const HWND target = GetLastActivePopup(main);
        SetActiveWindow(IsWindowEnabled(target) ? target : main);
      }
      return 0;
    default:
      break;
  }
  return DefSubclassProc(owner, message, w_param, l_param);
}

// The main window minimises the owner instead of itself: the owned window
// is then hidden, and shown again when the button restores the owner.
LRESULT CALLBACK MainProcedure(HWND main, UINT message, WPARAM w_param, LPARAM l_param,
                               UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  if (message == WM_SYSCOMMAND && (w_param & 0xFFF0) == SC_MINIMIZE) {
    ShowWindow(GetWindow(main, GW_OWNER), SW_MINIMIZE);
    return 0;
  }
  return DefSubclassProc(main, message, w_param, l_param);
}

// Closing the window ends the program (in its event loop). Qt ends it by
// itself only when a window without a transient parent closes, and the owner
// below is the window's transient parent.
class QuitWhenClosed final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      // Whether the window accepted the close shows once the event is over.
      auto* window = static_cast<QWidget*>(watched);
      QMetaObject::invokeMethod(
          this,
          [window] {
            if (!window->isVisible()) QCoreApplication::quit();
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

void GiveTaskbarButtonTitle(QWidget& window, const QString& title) {
  if (QGuiApplication::platformName() != QLatin1String("windows")) return;
  // A window Qt made itself, so that Qt keeps it as the owner (its
  // transient parent) whenever it shows `window`; Qt never shows or draws it.
  auto* owner = new QWindow;
  owner->QObject::setParent(&window);
  owner->setTitle(title);
  owner->setIcon(QApplication::windowIcon());
  owner->create();
  const auto owner_handle = reinterpret_cast<HWND>(owner->winId());
  SetWindowLongPtrW(owner_handle, GWL_STYLE,
                    WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX);
  SetWindowLongPtrW(owner_handle, GWL_EXSTYLE, 0);
  // Zero size in the middle of the screen, shown: a visible unowned window
  // is what the taskbar gives a button.
  SetWindowPos(owner_handle, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2,
               GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_SHOWWINDOW);

  window.winId();
  window.windowHandle()->setTransientParent(owner);
  SetWindowLongPtrW(Handle(window), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner_handle));
  SetWindowSubclass(owner_handle, OwnerProcedure, kSubclassId,
                    reinterpret_cast<DWORD_PTR>(Handle(window)));
  SetWindowSubclass(Handle(window), MainProcedure, kSubclassId, 0);
  window.installEventFilter(new QuitWhenClosed(&window));
}

void ShowMinimizedToTaskbar(QWidget& window) {
  const HWND owner = GetWindow(Handle(window), GW_OWNER);
  if (owner == nullptr) {
    window.showMinimized();
    return;
  }
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  window.show();
  window.setAttribute(Qt::WA_ShowWithoutActivating, false);
  ShowWindow(owner, SW_SHOWMINNOACTIVE);
}

}  // namespace cubic
