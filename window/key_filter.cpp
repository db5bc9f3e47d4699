#include "window/key_filter.h"

#include <QKeyEvent>

namespace cubic {
namespace {

std::optional<QChar> ControlCharacter(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return QChar(char16_t(key - Qt::Key_A + 1));
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar(u'\n');
    case Qt::Key_Backspace:
      return QChar(char16_t(127));
    case Qt::Key_BracketLeft:
      return QChar(char16_t(27));
    case Qt::Key_Backslash:
      return QChar(char16_t(28));
    case Qt::Key_BracketRight:
      return QChar(char16_t(29));
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<QChar> TypedCharacter(const QKeyEvent& key) {
  const int code = key.key();
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  if (code == Qt::Key_Tab || code == Qt::Key_Backtab) return std::nullopt;
  // Qt maps Ctrl+letter back to the Latin key on every layout.
  if ((modifiers & Qt::ControlModifier) && !(modifiers & (Qt::AltModifier | Qt::MetaModifier))) {
    return ControlCharacter(code);
  }
  switch (code) {
    case Qt::Key_Backspace:
      return QChar(kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar(kEnter);
    case Qt::Key_Escape:
      return QChar(char16_t(27));
    default:
      break;
  }
  // Whatever else the field would insert counts as a character, so that no
  // text gets past the filter; a lone control character (Delete sends 127)
  // is no input.
  const QString text = key.text();
  if (text.isEmpty()) return std::nullopt;
  if (text.size() > 1) return QChar(QChar::ReplacementCharacter);
  const char16_t only = text.front().unicode();
  if (only < u' ' || only == 127) return std::nullopt;
  return text.front();
}

QChar FilterCoefficientKey(QChar key, const QString& field_text, QChar separator) {
  switch (key.unicode()) {
    case u'-':
      return field_text.isEmpty() ? key : QChar();
    case u',':
    case u'.':
      return field_text.contains(separator) ? QChar() : separator;
    case kBackspace:
    case kEnter:
      return key;
    default:
      return key >= u'0' && key <= u'9' ? key : QChar();
  }
}

}  // namespace cubic
