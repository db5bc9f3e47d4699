#pragma once

#include <QObject>

namespace cubic::test {

// What Windows itself shows of the program (the `windows` platform only):
// the taskbar button's title beside the window's caption, and the frame
// that can be maximised but not dragged larger.
class WindowsShellTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void taskbarButtonHasTheTitle();
  void minimisingGoesToTheButton();
  void closingTheButtonClosesTheWindow();
  void frameWithoutSizingBorder();
};

}  // namespace cubic::test
