// The decimal separator that a POSIX locale name stands for, as Qt's locale
// data gives it, for a program that reads the user's locale without Qt.
#pragma once

#include <string_view>

namespace cubic {

// The separator of the locale named `name` ("language[_Script][_TERRITORY]
// [.codeset][@modifier]"), read as QLocale(name) reads it: the name's parts
// end at any of "_-.@", the language's case does not matter, the codeset and
// the modifier play no part. A language Qt does not know, "C", "POSIX" and
// any name that is not of this form give ".", as does a separator that is
// not a single ASCII character (Arabic's "٫"):
//   "ru_RU.UTF-8" -> ','   "de_CH" -> '.'   "en_ZA" -> ','   "ar_EG" -> '.'
//   "sr_RS@latin" -> ','   "C.UTF-8" -> '.'  "" -> '.'
// Languages are known by Qt's own code for them ("de", not "deu").
char SeparatorOfLocaleName(std::string_view name);

}  // namespace cubic
