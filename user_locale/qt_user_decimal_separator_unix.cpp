/*
 * Hands the decimal point of Qt's default locale, as UTF-8, to SetLocaleDecimalSeparator.
 */
#include <QLocale>

#include "solver/decimal_separator.h"
#include "user_locale/user_decimal_separator.h"

namespace cubic {

void ReadUserDecimalSeparator() {
  SetLocaleDecimalSeparator(QLocale().decimalPoint().toStdString());
}

}  // namespace cubic
