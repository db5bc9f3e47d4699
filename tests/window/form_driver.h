// Drives the calculator window as a user would: real key presses into the
// focused control and real mouse clicks, on the offscreen platform.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "window/failure_report.h"
#include "window/main_form.h"

namespace cubic::test {

// A shown and activated main window.
class FormDriver {
 public:
  FormDriver();
  ~FormDriver();

  QWidget& Form() { return *form_; }
  // Edit(1) ... Edit(13).
  QLineEdit& Edit(int number) const;
  QPushButton& Button() const;
  // The texts of Edit5 to Edit13.
  QStringList Results() const;

  // Clicks into a field near its right end, so the caret lands after the text.
  void ClickInto(int number);
  void ClickButton();

  // Presses keys into whatever control has the focus, one after the other.
  // Plain characters are typed as they are (Cyrillic ones too); a name in
  // braces is a key with modifiers as QKeySequence spells it: "{Enter}",
  // "{Backspace}", "{Shift+Home}", "{Ctrl+V}", "{Shift+Ins}".
  void Type(const QString& keys);

 private:
  std::unique_ptr<TForm1> form_;
};

// Puts itself in place of the failure box for its lifetime and keeps every
// box it was asked to show.
class FailureRecorder {
 public:
  FailureRecorder();
  ~FailureRecorder();
  const std::vector<FailureBox>& Boxes() const { return boxes_; }
  QStringList Texts() const;
  void Clear() { boxes_.clear(); }

 private:
  std::vector<FailureBox> boxes_;
  FailurePresenter previous_;
};

}  // namespace cubic::test
