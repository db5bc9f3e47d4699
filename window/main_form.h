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
  using KeyPressHandler = void (TForm1::*)(QChar& key);
  using Handler = void (TForm1::*)();

  // Key-press handlers of the coefficient fields: `key` is the character the
  // field is about to receive; they may replace it, or discard it by setting
  // it to QChar(). A failure discards it too.
  void Edit1KeyPress(QChar& key);
  void Edit2KeyPress(QChar& key);
  void Edit3KeyPress(QChar& key);
  void Edit4KeyPress(QChar& key);
  // Every change of a coefficient empties the nine result fields.
  void Edit1Change();
  void Edit2Change();
  void Edit3Change();
  void Edit4Change();
  void Button1Click();
  // Runs once per run, the first time the window becomes active.
  void FormActivate();

  void FilterKey(const QLineEdit& field, QChar& key) const;
  void MoveFocusOnEnter(QChar key, QLineEdit& next) const;
  void ClearResults();

  bool TypeInto(QLineEdit& field, KeyPressHandler handler, const QKeyEvent& event);
  void Bind(QLineEdit* field, Handler change_handler);

  std::unique_ptr<Ui::TForm1> ui_;
  LineEditFields fields_;
  bool activated_ = false;
};

}  // namespace cubic
