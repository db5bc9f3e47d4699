// Sets the decimal separator for one test and puts the previous one back.
#pragma once

#include <string>

#include "solver/decimal_separator.h"

namespace cubic {

class SeparatorScope {
 public:
  explicit SeparatorScope(char separator) : previous_(LocaleDecimalSeparator()) {
    SetLocaleDecimalSeparator(std::string(1, separator));
  }
  ~SeparatorScope() { SetLocaleDecimalSeparator(std::string(1, previous_)); }
  SeparatorScope(const SeparatorScope&) = delete;
  SeparatorScope& operator=(const SeparatorScope&) = delete;

 private:
  char previous_;
};

// The text with every "," replaced by the separator (tables are written for ",").
inline std::string WithSeparator(std::string text, char separator) {
  for (char& c : text) {
    if (c == ',') c = separator;
  }
  return text;
}

}  // namespace cubic
