// The application object: the program's icon and desktop entry, the decimal
// separator of the user's locale, and the last-resort guard around event
// delivery.
#pragma once

#include <QApplication>

namespace cubic {

class CubicApplication final : public QApplication {
  Q_OBJECT

 public:
  // Reads the decimal separator from the user's locale (LC_ALL, then
  // LC_NUMERIC, then LANG).
  CubicApplication(int& argc, char** argv);

  // Every handler guards itself; this catches what would still get through,
  // so that no failure ends the program.
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  // Reads the separator again on every locale change.
  bool event(QEvent* event) override;
};

}  // namespace cubic
