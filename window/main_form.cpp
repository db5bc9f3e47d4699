#include "window/main_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "solver/decimal_separator.h"
#include "solver/field_names.h"
#include "solver/read_field.h"
#include "solver/solve_equation.h"
#include "ui_main_form.h"
#include "window/failure_report.h"
#include "window/form_scaling.h"
#include "window/key_filter.h"
#include "window/window_frame.h"

namespace cubic {
namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The coefficient fields in typing order: Enter moves on to the next one; D
// has none, as Enter there solves.
struct TypingStep {
  Field field;
  std::optional<Field> next;
};
constexpr std::array<TypingStep, 4> kTypingOrder = {{
    {Field::kA, Field::kB},
    {Field::kB, Field::kC},
    {Field::kC, Field::kD},
    {Field::kD, std::nullopt},
}};

std::array<QLineEdit*, kFieldCount> SetUp(Ui::TForm1& ui, QWidget& form) {
  // A new line edit lays out its empty text once in the application's font,
  // before it takes the form's. Lent the form's font meanwhile, the
  // application loads no font the window does not show (which would cost
  // start-up time and memory).
  const QFont application_font = QApplication::font();
  QApplication::setFont(TForm1::DesignFont());
  ui.setupUi(&form);
  QApplication::setFont(application_font);

  std::array<QLineEdit*, kFieldCount> edits{};
  for (const FieldNames& names : kFieldNames) {
    QLineEdit*& edit = edits[static_cast<std::size_t>(names.field)];
    edit = form.findChild<QLineEdit*>(FromUtf8(names.widget), Qt::FindDirectChildrenOnly);
    if (edit == nullptr) {
      throw std::logic_error("the form has no line edit " + std::string(names.widget));
    }
    edit->setAccessibleName(FromUtf8(names.accessible));
  }
  return edits;
}

// The field inserts what the key-press handler left of the character.
void Deliver(QLineEdit& field, QChar key) {
  if (key.isNull() || key == kEnter) return;
  if (key == kBackspace) {
    field.backspace();
  } else {
    field.insert(QString(key));
  }
}

bool IsMiddleButton(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
    default:
      return false;
  }
}

}  // namespace

// The form's texts are Latin and Cyrillic, which need no OpenType shaping.
// Laid out glyph by glyph at whole-pixel advances (kerning pairs still
// apply, and a script that needs shaping is still shaped), they never reach
// HarfBuzz: half a megabyte of its code stays out of memory and the first
// paint comes a few milliseconds sooner.
QFont TForm1::DesignFont() {
  QFont font(QStringLiteral("Times New Roman"), 18);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), fields_(SetUp(*ui_, *this)) {
  ScaleToTextHeight(*this, MeasuredTextHeight(*this));
  move(-1, -2);  // the designed place: the top left corner of the screen
  KeepBorderFixed(*this);

  for (const TypingStep& step : kTypingOrder) {
    QLineEdit* coefficient = fields_.Edit(step.field);
    coefficient->installEventFilter(this);
    // Input-method commits would insert text the key filter never saw.
    coefficient->setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(coefficient, &QLineEdit::textChanged, this,
            [this] { Guarded([this] { EditChange(); }); });
  }
  connect(ui_->Button1, &QPushButton::clicked, this,
          [this] { Guarded([this] { Button1Click(); }); });
}

TForm1::~TForm1() = default;

bool TForm1::event(QEvent* event) {
  if (event->type() != QEvent::WindowActivate || activated_) return QWidget::event(event);
  activated_ = true;
  const bool handled = QWidget::event(event);
  Guarded([this] { FormActivate(); });
  return handled;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field == nullptr) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto step =
          std::find_if(kTypingOrder.begin(), kTypingOrder.end(),
                       [&](const TypingStep& s) { return fields_.Edit(s.field) == field; });
      QLineEdit* next = step->next ? fields_.Edit(*step->next) : nullptr;
      return TypeInto(*field, next, static_cast<const QKeyEvent&>(*event));
    }
    case QEvent::InputMethod:
      return true;
    default:
      // The X11 middle-click paste of the primary selection.
      return IsMiddleButton(*event);
  }
}

bool TForm1::TypeInto(QLineEdit& field, QLineEdit* next, const QKeyEvent& event) {
  const std::optional<QChar> typed = TypedCharacter(event);
  if (!typed) return false;  // no character: the field moves the caret, deletes, pastes...
  QChar key = *typed;
  bool completed = false;
  Guarded([&] {
    if (next != nullptr) {
      EditKeyPress(field, *next, key);
    } else {
      Edit4KeyPress(key);
    }
    completed = true;
  });
  if (completed) Deliver(field, key);
  return true;
}

void TForm1::FilterKey(const QLineEdit& field, QChar& key) const {
  key = FilterCoefficientKey(key, field.text(), QChar(LocaleDecimalSeparator()));
}

void TForm1::EditKeyPress(const QLineEdit& field, QLineEdit& next, QChar& key) {
  FilterKey(field, key);
  // Like Tab, this selects the whole text of the next field.
  if (key == kEnter) next.setFocus(Qt::TabFocusReason);
}

void TForm1::Edit4KeyPress(QChar& key) {
  // A is read before every character, so nothing can be typed into D while A
  // holds no number.
  const double a = ReadStored(fields_, Field::kA);
  FilterKey(*fields_.Edit(Field::kD), key);
  if (key == kEnter) SolveFor(a, fields_);
}

void TForm1::EditChange() {
  for (const Field result : kResultFields) fields_.SetText(result, "");
}

void TForm1::Button1Click() { SolveEquation(fields_); }

void TForm1::FormActivate() {
  fields_.SetText(Field::kA, "1");
  fields_.Edit(Field::kB)->setFocus(Qt::TabFocusReason);
}

}  // namespace cubic
