#include "user_locale/locale_name_separator.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace cubic {
namespace {

// Qt's code of each language whose own locale (the one Qt takes for the
// bare code) writes ",".
constexpr std::string_view kCommaLanguages[] = {
    "af",  "agq", "ast", "az",  "bas", "be",  "bg",  "br",  "bs",  "ca",  "cs", "da",  "de",
    "dsb", "dua", "dyo", "el",  "eo",  "es",  "et",  "eu",  "ewo", "ff",  "fi", "fo",  "fr",
    "fur", "fy",  "gl",  "hr",  "hsb", "hu",  "hy",  "ia",  "id",  "is",  "it", "jgo", "jv",
    "ka",  "kab", "kea", "kgp", "kk",  "kkj", "kl",  "km",  "ksf", "ksh", "ku", "ky",  "lb",
    "ln",  "lo",  "lt",  "lu",  "lv",  "mgh", "mk",  "mua", "nb",  "nds", "nl", "nmg", "nn",
    "nnh", "os",  "pl",  "pt",  "rn",  "ro",  "ru",  "rw",  "sah", "sc",  "se", "seh", "sg",
    "shi", "sk",  "sl",  "smn", "sq",  "sr",  "su",  "sv",  "tg",  "tk",  "tr", "tt",  "tzm",
    "uk",  "uz",  "vi",  "wae", "wo",  "yav", "yrl", "zgh",
};

// Territories and scripts whose separator is not their language's. A script
// in the name outranks the one usual in its territory: en_AT writes ",",
// en_Dsrt_AT ".", and uz_AF, whose usual script is Arabic, ".".
constexpr std::string_view kCommaExceptions[] = {
    "ar_DZ", "ar_LY", "ar_MA", "ar_TN", "az_Cyrl_IR", "az_Latn_IR", "en_AT",
    "en_BE", "en_DE", "en_DK", "en_FI", "en_NL",      "en_SE",      "en_SI",
    "en_ZA", "ms_BN", "ms_ID", "qu_BO", "sw_CD",      "uz_Cyrl_AF", "uz_Latn_AF",
};
constexpr std::string_view kPointExceptions[] = {
    "az_Arab",    "az_IR",      "de_CH",      "de_LI",      "en_Dsrt_AT", "en_Dsrt_BE",
    "en_Dsrt_DE", "en_Dsrt_DK", "en_Dsrt_FI", "en_Dsrt_NL", "en_Dsrt_SE", "en_Dsrt_SI",
    "en_Dsrt_ZA", "es_419",     "es_BR",      "es_BZ",      "es_CU",      "es_DO",
    "es_GT",      "es_HN",      "es_MX",      "es_NI",      "es_PA",      "es_PE",
    "es_PR",      "es_SV",      "es_US",      "ff_Adlm",    "it_CH",      "ms_Arab_BN",
    "ms_Arab_ID", "uz_AF",      "uz_Arab",
};

template <std::size_t size>
bool Holds(const std::string_view (&names)[size], std::string_view name) {
  return std::ranges::find(names, name) != std::end(names);
}

// ASCII only, whatever the C library's locale.
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetterOrDigit(char c) { return IsSmall(c) || IsCapital(c) || (c >= '0' && c <= '9'); }

// The next part of a name: up to the next "_", "-", "." or "@", taken only
// when it is letters and digits.
bool TakePart(std::string_view& rest, std::string& part) {
  const std::string_view candidate = rest.substr(0, rest.find_first_of("_-.@"));
  if (candidate.empty() || !std::ranges::all_of(candidate, IsLetterOrDigit)) return false;
  part = candidate;
  rest.remove_prefix(std::min(rest.size(), candidate.size() + 1));
  return true;
}

// Qt takes a part for a script only when it is written as one: a capital
// and three small letters.
bool IsScript(std::string_view part) {
  return part.size() == 4 && IsCapital(part[0]) &&
         std::all_of(part.begin() + 1, part.end(), IsSmall);
}

}  // namespace

char SeparatorOfLocaleName(std::string_view name) {
  std::string language;
  if (!TakePart(name, language) || language.size() < 2 || language.size() > 3) return '.';
  for (char& c : language) c = IsCapital(c) ? static_cast<char>(c - 'A' + 'a') : c;

  std::string script;
  std::string territory;
  if (TakePart(name, territory) && IsScript(territory)) {
    script = std::move(territory);
    territory.clear();
    TakePart(name, territory);
  }
  for (char& c : territory) c = IsSmall(c) ? static_cast<char>(c - 'a' + 'A') : c;

  // The most particular name first: language, script and territory; then
  // language and script; then language and territory.
  std::string candidates[3];
  if (!script.empty() && !territory.empty()) {
    candidates[0] = language + '_' + script + '_' + territory;
  }
  if (!script.empty()) candidates[1] = language + '_' + script;
  if (!territory.empty()) candidates[2] = language + '_' + territory;
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
    if (Holds(kCommaExceptions, candidate)) return ',';
    if (Holds(kPointExceptions, candidate)) return '.';
  }
  return Holds(kCommaLanguages, language) ? ',' : '.';
}

}  // namespace cubic
