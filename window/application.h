// The application object: the program's icon and desktop entry, the decimal
// separator of the user's locale, and the last-resort guard around event
// delivery.
#pragma once

#include <QApplication>

namespace cubic {

class CubicApplication final : public QApplication {
  Q_OBJECT

 public:
  // Reads the decimal separator of the user's locale, and again whenever
  // the system announces changed settings (window/locale_settings.h).
  CubicApplication(int& argc, char** argv);

  // Every handler guards itself; this catches what would still get through,
  // so that no failure ends the program.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace cubic
