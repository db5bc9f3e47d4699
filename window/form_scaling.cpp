#include "window/form_scaling.h"

#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace cubic {
namespace {

int Scaled(int value, int text_height) {
  // Rounds halves away from zero, as integer ratio scaling usually does.
  const long long product = static_cast<long long>(value) * text_height;
  const long long half = kDesignTextHeight / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kDesignTextHeight
                                       : (product - half) / kDesignTextHeight);
}

}  // namespace

void ScaleToTextHeight(QWidget& form, int text_height) {
  if (text_height == kDesignTextHeight || text_height <= 0) return;
  for (QWidget* child : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    const QRect place = child->geometry();
    child->setGeometry(Scaled(place.x(), text_height), Scaled(place.y(), text_height),
                       Scaled(place.width(), text_height), Scaled(place.height(), text_height));
  }
  // The designed size is also the smallest: maximising may enlarge the window.
  const QSize size(Scaled(form.width(), text_height), Scaled(form.height(), text_height));
  form.setMinimumSize(size);
  form.resize(size);
}

int MeasuredTextHeight(const QWidget& form) { return QFontMetrics(form.font()).lineSpacing(); }

}  // namespace cubic
