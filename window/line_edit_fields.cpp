/*
 * Reads and writes the line edits as UTF-8; a view from Text lasts at most until that field's next
 * read.
 */
#include "window/line_edit_fields.h"

namespace cubic {

std::string_view LineEditFields::Text(Field field) const {
  std::string& text = read_[static_cast<std::size_t>(field)];
  text = Edit(field)->text().toStdString();
  return text;
}

void LineEditFields::SetText(Field field, std::string_view text) {
  Edit(field)->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace cubic
