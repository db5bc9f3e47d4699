#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

#include "solver/decimal_separator.h"
#include "window/locale_settings.h"

namespace cubic {
namespace {

// Watches the events of the whole application for the one sent to the
// application itself; Qt passes the change on to every widget as well.
class LocaleChangeFilter final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange && watched == parent()) ReadLocaleSeparator();
    return false;
  }
};

}  // namespace

void ReadLocaleSeparator() { SetLocaleDecimalSeparator(QLocale().decimalPoint().toStdString()); }

void FollowLocaleSettings(QCoreApplication& application) {
  application.installEventFilter(new LocaleChangeFilter(&application));
}

}  // namespace cubic
