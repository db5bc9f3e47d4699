// The character a key press gives a coefficient field, and the rule that
// decides what becomes of it.
#pragma once

#include <QChar>
#include <QString>
#include <optional>

class QKeyEvent;

namespace cubic {

inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kEnter = 13;

// The character a key press is about to give the focused field, control
// characters included, or nothing for keys that give none (Tab, Delete, the
// arrows, Home, End, Insert with any modifier, function keys, bare modifiers).
//   Ctrl+letter (no Alt or Meta) -> the control character 1..26, whatever the
//     layout: Ctrl+C 3, Ctrl+V 22, Ctrl+X 24, Ctrl+Z 26
//   Ctrl+Enter 10, Ctrl+Backspace 127, Ctrl+[ 27, Ctrl+\ 28, Ctrl+] 29;
//     Ctrl with any other key gives nothing
//   Backspace 8, Enter 13, Esc 27
//   otherwise the key's text when that is one character other than a C0
//   control or DEL; a longer text gives U+FFFD, which no field accepts.
std::optional<QChar> TypedCharacter(const QKeyEvent& key);

// The character the coefficient field whose text is `field_text` receives
// when `key` is typed into it, or QChar() (code 0) when it is discarded.
// Only the whole text counts, never the caret or the selection:
//   '-'        kept when the text is empty, else discarded
//   '0'..'9', Backspace, Enter   kept
//   ',' or '.' replaced by `separator`, discarded when the text contains it
//   anything else               discarded
QChar FilterCoefficientKey(QChar key, const QString& field_text, QChar separator);

}  // namespace cubic
