// The calculator's window: the form laid out in resources/main_form.ui, with
// the behaviour of its coefficient fields, its button and its activation.
#pragma once

#include <QWidget>
#include <memory>

#include "window/line_edit_fields.h"

class QKeyEvent;

namespace Ui {
class TForm1;
}

namespace cubic {

class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The window's font as the form description gives it.
  static QFont DesignFont();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Key-press handlers of the coefficient fields: `key` is the character the
  // field is about to receive; they may replace it, or discard it by setting
  // it to QChar(). A failure discards it too.
  // Edit1KeyPress, Edit2KeyPress and Edit3KeyPress in one: Enter moves on to
  // `next`.
  void EditKeyPress(const QLineEdit& field, QLineEdit& next, QChar& key);
  // D: Enter solves.
  void Edit4KeyPress(QChar& key);
  // Edit1Change to Edit4Change in one: every change of a coefficient empties
  // the nine result fields.
  void EditChange();
  void Button1Click();
  // Runs once per run, the first time the window becomes active.
  void FormActivate();

  void FilterKey(const QLineEdit& field, QChar& key) const;
  // Runs the key-press handler of `field` and lets the field take what it
  // left of the character; `next` is the field Enter moves to, if any.
  bool TypeInto(QLineEdit& field, QLineEdit* next, const QKeyEvent& event);

  std::unique_ptr<Ui::TForm1> ui_;
  LineEditFields fields_;
  bool activated_ = false;
};

}  // namespace cubic
