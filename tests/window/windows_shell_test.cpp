#include "windows_shell_test.h"

#include <windows.h>

#include <QApplication>
#include <QTest>

#include "form_driver.h"
#include "resources/title.h"
#include "window/failure_report.h"
#include "window/start_up.h"
#include "window/taskbar_button.h"

namespace cubic::test {
namespace {

// The title the program shows, made from the build's one definition.
const QString kTitle = QString::fromUtf8(CUBIC_TITLE);

HWND Handle(const QWidget& window) { return reinterpret_cast<HWND>(window.winId()); }

QString Text(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return QString::fromWCharArray(text);
}

// Windows' own rule for a taskbar button (and a task switcher entry): a
// visible window that is unowned and no tool window, or one that asks for it.
bool HasTaskbarButton(HWND window) {
  const auto ex_style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  if (!IsWindowVisible(window)) return false;
  if (ex_style & WS_EX_APPWINDOW) return true;
  return GetWindow(window, GW_OWNER) == nullptr && !(ex_style & WS_EX_TOOLWINDOW);
}

// The calculator's window as the program shows it.
struct ShownForm {
  ShownForm() {
    GiveTaskbarButtonTitle(form, kTitle);
    form.show();
    form.activateWindow();
  }
  TForm1 form;
};

}  // namespace

void WindowsShellTest::init() {
  if (QGuiApplication::platformName() != QLatin1String("windows")) {
    QSKIP("needs the windows platform (a display for wine)");
  }
}

void WindowsShellTest::taskbarButtonHasTheTitle() {
  ShownForm shown;
  QTRY_VERIFY(QApplication::activeWindow() == &shown.form);
  const HWND main = Handle(shown.form);
  const HWND owner = GetWindow(main, GW_OWNER);
  QVERIFY(owner != nullptr);
  QCOMPARE(Text(owner), kTitle);
  QVERIFY(HasTaskbarButton(owner));
  QVERIFY(!HasTaskbarButton(main));
  QCOMPARE(Text(main), shown.form.windowTitle());
  RECT owner_frame{};
  GetWindowRect(owner, &owner_frame);
  QCOMPARE(owner_frame.right - owner_frame.left, 0);
  QCOMPARE(owner_frame.bottom - owner_frame.top, 0);
  QVERIFY(SendMessageW(owner, WM_GETICON, ICON_BIG, 0) != 0 ||
          GetClassLongPtrW(owner, GCLP_HICON) != 0);
}

void WindowsShellTest::minimisingGoesToTheButton() {
  ShownForm shown;
  QTRY_VERIFY(QApplication::activeWindow() == &shown.form);
  const HWND main = Handle(shown.form);
  const HWND owner = GetWindow(main, GW_OWNER);
  SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  QTRY_VERIFY(IsIconic(owner));
  QTRY_VERIFY(!IsWindowVisible(main));
  QVERIFY(!IsIconic(main));

  // A click on the button restores the owner; the window comes back active.
  ShowWindow(owner, SW_RESTORE);
  SetForegroundWindow(owner);
  QTRY_VERIFY(IsWindowVisible(main));
  QTRY_VERIFY(QApplication::activeWindow() == &shown.form);
  QCOMPARE(shown.form.findChild<QLineEdit*>("Edit1")->text(), QString("1"));
}

void WindowsShellTest::closingTheButtonClosesTheWindow() {
  ShownForm shown;
  QTRY_VERIFY(shown.form.isVisible());
  SendMessageW(GetWindow(Handle(shown.form), GW_OWNER), WM_SYSCOMMAND, SC_CLOSE, 0);
  QTRY_VERIFY(!shown.form.isVisible());
}

// As "start /min" starts the program (SW_SHOWMINNOACTIVE): only the button
// shows, nothing is activated, and the button brings the window up.
void WindowsShellTest::startedMinimisedWaitsOnTheButton() {
  TForm1 form;
  GiveTaskbarButtonTitle(form, kTitle);
  ShowMainWindow(form, ShowRequest::Minimized);
  const HWND main = Handle(form);
  const HWND owner = GetWindow(main, GW_OWNER);
  QVERIFY(owner != nullptr);
  QTRY_VERIFY(IsIconic(owner));
  QTRY_VERIFY(!IsWindowVisible(main));
  QVERIFY(HasTaskbarButton(owner));
  QVERIFY(QApplication::activeWindow() != &form);

  ShowWindow(owner, SW_RESTORE);
  SetForegroundWindow(owner);
  QTRY_VERIFY(IsWindowVisible(main));
  QTRY_VERIFY(QApplication::activeWindow() == &form);
}

void WindowsShellTest::frameWithoutSizingBorder() {
  ShownForm shown;
  QTRY_VERIFY(shown.form.isVisible());
  const HWND main = Handle(shown.form);
  const auto style = GetWindowLongPtrW(main, GWL_STYLE);
  QVERIFY(style & WS_CAPTION);
  QVERIFY(style & WS_SYSMENU);
  QVERIFY(style & WS_MINIMIZEBOX);
  QVERIFY(style & WS_MAXIMIZEBOX);
  QVERIFY(!(style & WS_THICKFRAME));
  RECT client{};
  GetClientRect(main, &client);
  QCOMPARE(client.right, 792);
  QCOMPARE(client.bottom, 541);
  // The border offers no handle to drag.
  RECT frame{};
  GetWindowRect(main, &frame);
  const LPARAM right_edge = MAKELPARAM(frame.right - 1, (frame.top + frame.bottom) / 2);
  QCOMPARE(SendMessageW(main, WM_NCHITTEST, 0, right_edge), LRESULT(HTBORDER));

  shown.form.showMaximized();
  QTRY_VERIFY(IsZoomed(main));
  GetClientRect(main, &client);
  QVERIFY(client.right > 792 && client.bottom > 541);
  QCOMPARE(shown.form.findChild<QWidget*>("Edit8")->geometry(), QRect(176, 296, 609, 35));
}

}  // namespace cubic::test
