#pragma once

#include <QObject>

namespace cubic::test {

// The error box: its caption, text and icon, the state the window is left
// in, and the "Application Error" box of a failed start-up.
class FailureReportTest : public QObject {
  Q_OBJECT

 private slots:
  void fullStopRule_data();
  void fullStopRule();
  void failuresInHandlers_data();
  void failuresInHandlers();
  void realBoxGivesTheFocusBack();
  void mouseGrabIsReleased();
  void startUp_data();
  void startUp();
};

}  // namespace cubic::test
