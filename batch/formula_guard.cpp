/*
 * Tells formula-like texts from plain numbers, with one test serving both directions of the guard.
 */
#include "batch/formula_guard.h"

#include "solver/parse_number.h"

namespace cubic::batch {

bool NeedsFormulaGuard(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  if (first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' &&
      first != '\r') {
    return false;
  }
  return !IsNumberText(text);
}

std::string_view WithoutFormulaGuard(std::string_view text) {
  // Only the rest is tested, so "''=1" stays whole: its rest starts with "'".
  if (text.starts_with('\'') && NeedsFormulaGuard(text.substr(1))) return text.substr(1);
  return text;
}

}  // namespace cubic::batch
