#pragma once

#include <QObject>

namespace cubic::test {

// The decimal separator follows the locale while the window is open.
class LocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();
  void separatorChangeAtRunTime();
};

}  // namespace cubic::test
