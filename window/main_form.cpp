#include "window/main_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <array>

#include "solver/decimal_separator.h"
#include "solver/read_field.h"
#include "solver/solve_equation.h"
#include "ui_main_form.h"
#include "window/failure_report.h"
#include "window/form_scaling.h"
#include "window/key_filter.h"
#include "window/window_frame.h"

namespace cubic {
namespace {

std::array<QLineEdit*, kFieldCount> SetUp(Ui::TForm1& ui, QWidget& form) {
  // A new line edit lays out its empty text once in the application's font,
  // before it takes the form's. Lent the form's font meanwhile, the
  // application loads no font the window does not show (which would cost
  // start-up time and a few hundred kilobytes).
  const QFont application_font = QApplication::font();
  QApplication::setFont(TForm1::DesignFont());
  ui.setupUi(&form);
  QApplication::setFont(application_font);
  return {ui.Edit1, ui.Edit2, ui.Edit3,  ui.Edit4,  ui.Edit5,  ui.Edit6, ui.Edit7,
          ui.Edit8, ui.Edit9, ui.Edit10, ui.Edit11, ui.Edit12, ui.Edit13};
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

  for (QLineEdit* coefficient : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4}) {
    coefficient->installEventFilter(this);
    // Input-method commits would insert text the key filter never saw.
    coefficient->setAttribute(Qt::WA_InputMethodEnabled, false);
  }
  Bind(ui_->Edit1, &TForm1::Edit1Change);
  Bind(ui_->Edit2, &TForm1::Edit2Change);
  Bind(ui_->Edit3, &TForm1::Edit3Change);
  Bind(ui_->Edit4, &TForm1::Edit4Change);
  connect(ui_->Button1, &QPushButton::clicked, this,
          [this] { Guarded([this] { Button1Click(); }); });
}

TForm1::~TForm1() = default;

void TForm1::Bind(QLineEdit* field, Handler change_handler) {
  connect(field, &QLineEdit::textChanged, this, [this, change_handler] {
    Guarded([this, change_handler] { (this->*change_handler)(); });
  });
}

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
      const KeyPressHandler handler = field == ui_->Edit1   ? &TForm1::Edit1KeyPress
                                      : field == ui_->Edit2 ? &TForm1::Edit2KeyPress
                                      : field == ui_->Edit3 ? &TForm1::Edit3KeyPress
                                                            : &TForm1::Edit4KeyPress;
      return TypeInto(*field, handler, static_cast<const QKeyEvent&>(*event));
    }
    case QEvent::InputMethod:
      return true;
    default:
      // The X11 middle-click paste of the primary selection.
      return IsMiddleButton(*event);
  }
}

bool TForm1::TypeInto(QLineEdit& field, KeyPressHandler handler, const QKeyEvent& event) {
  const std::optional<QChar> typed = TypedCharacter(event);
  if (!typed) return false;  // no character: the field moves the caret, deletes, pastes...
  QChar key = *typed;
  bool completed = false;
  Guarded([&] {
    (this->*handler)(key);
    completed = true;
  });
  if (completed) Deliver(field, key);
  return true;
}

void TForm1::FilterKey(const QLineEdit& field, QChar& key) const {
  key = FilterCoefficientKey(key, field.text(), QChar(LocaleDecimalSeparator()));
}

void TForm1::MoveFocusOnEnter(QChar key, QLineEdit& next) const {
  // Like Tab, this selects the whole text of the next field.
  if (key == kEnter) next.setFocus(Qt::TabFocusReason);
}

void TForm1::Edit1KeyPress(QChar& key) {
  FilterKey(*ui_->Edit1, key);
  MoveFocusOnEnter(key, *ui_->Edit2);
}

void TForm1::Edit2KeyPress(QChar& key) {
  FilterKey(*ui_->Edit2, key);
  MoveFocusOnEnter(key, *ui_->Edit3);
}

void TForm1::Edit3KeyPress(QChar& key) {
  FilterKey(*ui_->Edit3, key);
  MoveFocusOnEnter(key, *ui_->Edit4);
}

void TForm1::Edit4KeyPress(QChar& key) {
  // A is read before every character, so nothing can be typed into D while A
  // holds no number.
  const double a = ReadStored(fields_, Field::Edit1);
  FilterKey(*ui_->Edit4, key);
  if (key == kEnter) SolveFor(a, fields_);
}

void TForm1::Edit1Change() { ClearResults(); }
void TForm1::Edit2Change() { ClearResults(); }
void TForm1::Edit3Change() { ClearResults(); }
void TForm1::Edit4Change() { ClearResults(); }

void TForm1::ClearResults() {
  for (const Field result : kResultFields) fields_.SetText(result, "");
}

void TForm1::Button1Click() { SolveEquation(fields_); }

void TForm1::FormActivate() {
  fields_.SetText(Field::Edit1, "1");
  ui_->Edit2->setFocus(Qt::TabFocusReason);
}

}  // namespace cubic
