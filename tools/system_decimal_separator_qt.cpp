/*
 * Gives the system locale's decimal point as UTF-8 text, uncut.
 */
#include <QLocale>

#include "tools/system_decimal_separator.h"

namespace cubic::batch {

std::string SystemDecimalSeparator() { return QLocale::system().decimalPoint().toStdString(); }

}  // namespace cubic::batch
