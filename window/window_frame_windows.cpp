#include <windows.h>

#include <QGuiApplication>
#include <QWidget>

#include "window/window_frame.h"

namespace cubic {

void KeepBorderFixed(QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("windows")) return;
  // Qt gives a window that may grow a sizing frame (WS_THICKFRAME); a thin
  // border with the maximise box lets the window be maximised but not dragged
  // larger. The frame changes around the same client area; Qt reads the new
  // frame from the WM_NCCALCSIZE that the change sends.
  const auto hwnd = reinterpret_cast<HWND>(window.winId());
  RECT frame{};
  GetClientRect(hwnd, &frame);
  const DWORD style = (static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & ~WS_THICKFRAME) |
                      WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace cubic
