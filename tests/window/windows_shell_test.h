#pragma once

#include <QObject>

namespace cubic::test {

// What Windows itself shows of the program (the `windows` platform only):
// the taskbar button's title beside the window's caption, minimising to
// the button and closing from it, a start minimised to the button, and the
// frame that can be maximised but not dragged larger.
class WindowsShellTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void taskbarButtonHasTheTitle();
  void minimisingGoesToTheButton();
  void closingTheButtonClosesTheWindow();
  void startedMinimisedWaitsOnTheButton();
  void frameWithoutSizingBorder();
};

}  // namespace cubic::test
