// Spreadsheets run a cell that starts with "=", "+", "-" or "@" (and, in
// some, a tab or CR) as a formula, so a CSV that echoes what users typed
// could carry =HYPERLINK(...) or +3+4 into someone's sheet. The CSV output
// puts a "'" before such a coefficient text, as spreadsheet-safe exporters
// do; a valid number text ("-5", "+1,5E3") stays as it is.
#pragma once

#include <string_view>

namespace cubic::batch {

// True when `text` is no number (with the current decimal separator) and
// starts with =, +, -, @, tab or CR.
bool NeedsFormulaGuard(std::string_view text);

// The text a guarded one stood for: `text` without its leading "'" when the
// rest needs the guard, else `text` itself. "'=1+2" -> "=1+2"; "'-5" and
// "'abc" stay.
std::string_view WithoutFormulaGuard(std::string_view text);

}  // namespace cubic::batch
