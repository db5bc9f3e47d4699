#pragma once

#include <QObject>

namespace cubic::test {

// Thousands of random key presses, clicks, pastes and focus moves in the
// window; after each one the window must be as a user of it may expect.
class WindowMonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  void randomInputKeepsTheWindowSound();
};

}  // namespace cubic::test
