#include <QCoreApplication>
#include <QEvent>

#include "user_locale/user_decimal_separator.h"
#include "window/locale_settings.h"

namespace cubic {
namespace {

// Watches the events of the whole application for the one sent to the
// application itself; Qt passes the change on to every widget as well.
class LocaleChangeFilter final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange && watched == parent()) ReadUserDecimalSeparator();
    return false;
  }
};

}  // namespace

void FollowLocaleSettings(QCoreApplication& application) {
  application.installEventFilter(new LocaleChangeFilter(&application));
}

}  // namespace cubic
