#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include "user_locale/user_decimal_separator.h"
#include "window/locale_settings.h"

namespace cubic {
namespace {

class SettingsChangeFilter final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (type != "windows_generic_MSG") return false;
    const UINT id = static_cast<const MSG*>(message)->message;
    if (id == WM_WININICHANGE || id == taskbar_created_) {
      SetThreadLocale(LOCALE_USER_DEFAULT);
      ReadUserDecimalSeparator();
    }
    return false;  // Qt handles the message as usual
  }

 private:
  // Sent to every top-level window when the taskbar has been restarted.
  const UINT taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
};

}  // namespace

void FollowLocaleSettings(QCoreApplication& application) {
  // Every top-level window gets the broadcasts; each of them reads again.
  static SettingsChangeFilter filter;
  application.installNativeEventFilter(&filter);
}

}  // namespace cubic
