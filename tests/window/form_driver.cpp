/*
 * Turns test steps into Qt mouse and key events on a real TForm1 and reads the fields back.
 * Controls are looked up by object name, so renaming one in the form breaks every test that uses
 * it.
 */
#include "form_driver.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>

namespace cubic::test {

FormDriver::FormDriver() : form_(std::make_unique<TForm1>()) {
  form_->show();
  form_->activateWindow();
  // Keys go to the focused control, and there is none before the window is active.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

FormDriver::~FormDriver() = default;

QLineEdit& FormDriver::Edit(int number) const {
  auto* edit = form_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(number));
  Q_ASSERT(edit != nullptr);
  return *edit;
}

QPushButton& FormDriver::Button() const {
  auto* button = form_->findChild<QPushButton*>(QStringLiteral("Button1"));
  Q_ASSERT(button != nullptr);
  return *button;
}

QStringList FormDriver::Results() const {
  QStringList texts;
  for (int number = 5; number <= 13; ++number) texts << Edit(number).text();
  return texts;
}

void FormDriver::ClickInto(int number) {
  QLineEdit& edit = Edit(number);
  QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(edit.width() - 4, edit.height() / 2));
}

void FormDriver::ClickButton() { QTest::mouseClick(&Button(), Qt::LeftButton); }

void FormDriver::Type(const QString& keys) {
  for (qsizetype i = 0; i < keys.size(); ++i) {
    // Looked up again for each key, because a key such as Enter may move the focus.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus != nullptr, "no control has the focus");
    if (keys[i] == u'{') {
      const qsizetype end = keys.indexOf(u'}', i);
      // For "{Shift+Home}" at i = 0, end is 11 and the ten characters between the braces name the
      // key. Setting i to end lets the loop continue behind the brace.
      const QKeyCombination combination = QKeySequence(keys.mid(i + 1, end - i - 1))[0];
      QTest::keyClick(focus, combination.key(), combination.keyboardModifiers());
      i = end;
    } else if (keys[i].unicode() < 0x80) {
      QTest::keyClick(focus, keys[i].toLatin1());
    } else {
      // QTest types through Latin-1; send other characters as the keyboard would.
      QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(keys[i]), Qt::NoModifier);
    }
  }
}

// The presenter captures this object, so it must not be called after the recorder is gone.
FailureRecorder::FailureRecorder()
    : previous_(SetFailurePresenter([this](const FailureBox& box) { boxes_.push_back(box); })) {}

// Nested recorders must end in reverse order, or an outdated presenter is put back.
FailureRecorder::~FailureRecorder() { SetFailurePresenter(previous_); }

QStringList FailureRecorder::Texts() const {
  QStringList texts;
  for (const FailureBox& box : boxes_) texts << box.text;
  return texts;
}

}  // namespace cubic::test
