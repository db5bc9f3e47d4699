// cubic-batch reads the user's separator from a table of locale names; the
// window reads it through Qt. Qt's locale data is the oracle: for every
// language, script and territory Qt knows, and for the names the system
// lists, the table gives what the window gives.
#include <QLocale>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "solver/decimal_separator.h"
#include "user_locale/locale_name_separator.h"

namespace cubic {
namespace {

// The window's separator under the name: Qt's, kept only when it is one
// ASCII character, as the window keeps it.
char WindowSeparator(const std::string& name) {
  SetLocaleDecimalSeparator(QLocale(QString::fromLatin1(name)).decimalPoint().toStdString());
  return LocaleDecimalSeparator();
}

// Compares the table with Qt on every name; lists the first names that
// differ, with both answers.
void ExpectAgreement(const std::vector<std::string>& names) {
  int differing = 0;
  for (const std::string& name : names) {
    const char table = SeparatorOfLocaleName(name);
    const char window = WindowSeparator(name);
    if (table != window && ++differing <= 20) {
      ADD_FAILURE() << "'" << name << "': the table gives '" << table << "', Qt '" << window << "'";
    }
  }
  EXPECT_EQ(differing, 0) << "of " << names.size() << " names";
}

std::set<std::string> TerritoryCodes() {
  std::set<std::string> codes;
  for (int territory = 1; territory <= QLocale::LastTerritory; ++territory) {
    codes.insert(QLocale::territoryToCode(QLocale::Territory(territory)).toStdString());
  }
  codes.erase("");
  return codes;
}

TEST(SeparatorOfLocaleName, AgreesWithQtOnEveryLanguageInEveryTerritory) {
  const std::set<std::string> territories = TerritoryCodes();
  std::vector<std::string> names;
  for (int language = QLocale::C + 1; language <= QLocale::LastLanguage; ++language) {
    const std::string code = QLocale::languageToCode(QLocale::Language(language)).toStdString();
    if (code.empty()) continue;
    names.push_back(code);
    for (const std::string& territory : territories) names.push_back(code + '_' + territory);
  }
  ExpectAgreement(names);
}

// A script in the name outranks the one usual in the territory.
TEST(SeparatorOfLocaleName, AgreesWithQtOnEveryScriptOfALanguage) {
  std::map<std::string, std::set<std::string>> scripts_of_language;
  for (const QLocale& locale :
       QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    if (locale.language() == QLocale::C) continue;
    scripts_of_language[QLocale::languageToCode(locale.language()).toStdString()].insert(
        QLocale::scriptToCode(locale.script()).toStdString());
  }
  const std::set<std::string> territories = TerritoryCodes();
  std::vector<std::string> names;
  for (const auto& [language, scripts] : scripts_of_language) {
    for (const std::string& script : scripts) {
      names.push_back(language + '_' + script);
      for (const std::string& territory : territories) {
        names.push_back(language + '_' + script + '_' + territory);
      }
    }
  }
  ExpectAgreement(names);
}

// How a name is written: codeset, modifier, case, separators between its
// parts, and names that stand for no language. Each answer is also Qt's.
TEST(SeparatorOfLocaleName, ReadsANameAsQtDoes) {
  const struct {
    const char* name;
    char separator;
  } cases[] = {
      {"ru_RU.UTF-8", ','},
      {"ru_RU.KOI8-R", ','},
      {"ru", ','},
      {"RU_ru", ','},
      {"ru-RU", ','},
      {"de_CH", '.'},
      {"de_CH.UTF-8@euro", '.'},
      {"de_XX", ','},
      {"de.CH", '.'},
      {"de@CH", '.'},
      {"de__CH", ','},
      {"de_", ','},
      {"de_CH+x", ','},
      {"en_ZA", ','},
      {"en_US", '.'},
      {"en_Dsrt_ZA", '.'},
      {"en_dsrt_ZA", '.'},
      {"es_419", '.'},
      {"es_ES", ','},
      {"sr_RS@latin", ','},
      {"sr_latn_RS", ','},
      {"uz_AF", '.'},
      {"uz_Latn_AF", ','},
      {"ar_EG", '.'},
      {"ar_MA", ','},
      {"C", '.'},
      {"C.UTF-8", '.'},
      {"POSIX", '.'},
      {"", '.'},
      {"_ru", '.'},
      {"r", '.'},
      {"russ_RU", '.'},
      {"xx_RU", '.'},
      {"ru\xc4_RU", '.'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeparatorOfLocaleName(c.name), c.separator) << "'" << c.name << "'";
    EXPECT_EQ(WindowSeparator(c.name), c.separator) << "Qt on '" << c.name << "'";
  }
}

// The names a user sets in LANG are those the C library offers (the
// locales package lists them).
TEST(SeparatorOfLocaleName, AgreesWithQtOnTheSystemsLocaleNames) {
  std::ifstream list("/usr/share/i18n/SUPPORTED");
  if (!list) GTEST_SKIP() << "no list of the system's locale names";
  std::vector<std::string> names;
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    std::string name;
    if (fields >> name && name[0] != '#') names.push_back(name);
  }
  ASSERT_FALSE(names.empty());
  ExpectAgreement(names);
}

}  // namespace
}  // namespace cubic
