#include "window/line_edit_fields.h"

namespace cubic {

std::string LineEditFields::Text(Field field) const { return Edit(field)->text().toStdString(); }

void LineEditFields::SetText(Field field, std::string_view text) {
  Edit(field)->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace cubic
