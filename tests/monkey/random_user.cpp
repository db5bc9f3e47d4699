/*
 * Plays a user at random: each call of Act does one thing to the window through QTest or the
 * driver and returns a record of it, with the widget that had the focus before. Keys queued in
 * plan_ go first, one a call, so retyping a field spreads over several actions. With an empty
 * queue, a draw chooses between clicking, moving the focus, pasting, retyping and pressing a key.
 * The record also tells whether a key gives a character and whether it counts as Enter, so a
 * caller can judge the effect.
 */
#include "random_user.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QTest>
#include <array>

namespace cubic::test {
namespace {

using Key = RandomUser::Key;

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

Key Named(Qt::Key key, Qt::KeyboardModifiers modifiers = kNone) {
  return {key, modifiers, QChar(), false, false};
}

// A set typed character makes Press send the character and ignore the key code, hence Key_unknown.
Key Character(QChar c, Qt::KeyboardModifiers modifiers = kNone) {
  return {Qt::Key_unknown, modifiers, c, true, false};
}

// Counts as giving a character although typed stays null, so Press sends it by its key code.
Key Control(Qt::Key key, Qt::KeyboardModifiers modifiers, bool is_enter = false) {
  return {key, modifiers, QChar(), true, is_enter};
}

// Keys that give no character: editing and moving in a field, the focus,
// and keys with Ctrl that have no control character.
const std::array<Key, 17> kSilentKeys = {
    Named(Qt::Key_Delete),
    Named(Qt::Key_Home),
    Named(Qt::Key_End),
    Named(Qt::Key_Left),
    Named(Qt::Key_Right),
    Named(Qt::Key_Home, kShift),
    Named(Qt::Key_End, kShift),
    Named(Qt::Key_Left, kShift),
    Named(Qt::Key_Right, kShift),
    Named(Qt::Key_Left, kCtrl),
    Named(Qt::Key_Delete, kCtrl),
    Named(Qt::Key_Tab),
    Named(Qt::Key_Backtab, kShift),
    Named(Qt::Key_Delete, kShift),  // cut
    Named(Qt::Key_Insert, kCtrl),   // copy
    Named(Qt::Key_5, kCtrl),
    Named(Qt::Key_F2),
};

// Keys that give a control character.
const std::array<Key, 8> kControlKeys = {
    Control(Qt::Key_Return, kNone, true), Control(Qt::Key_Enter, kNone, true),
    Control(Qt::Key_Backspace, kNone),    Control(Qt::Key_Escape, kNone),
    Control(Qt::Key_Backspace, kCtrl),    // 127
    Control(Qt::Key_Return, kCtrl),       // 10
    Control(Qt::Key_Backspace, kAlt),     // 8, no undo
    Control(Qt::Key_BracketLeft, kCtrl),  // 27
};

// Each character is a single UTF-16 unit, so picking by index never cuts one in half. All lie
// beyond ASCII and take the last branch of Press.
const QString kForeign = QStringLiteral("жЮé€٫١\u00A0");

QString Describe(const Key& key) {
  if (!key.typed.isNull()) {
    return QStringLiteral("key '%1'%2").arg(key.typed).arg(key.modifiers ? " with Alt" : "");
  }
  return "key " + QKeySequence(QKeyCombination(key.modifiers, key.key)).toString();
}

}  // namespace

UserAction RandomUser::Act() {
  UserAction action;
  action.focus_before = QApplication::focusWidget();
  if (!plan_.empty()) {
    // Press gets a reference into the queue, so the key may be removed only afterwards.
    Press(action, plan_.front());
    plan_.pop_front();
    return action;
  }
  const int pick = Below(100);
  // Without a focused widget there is nowhere to send a key, so the action becomes a click.
  // Otherwise 6 in 100 are clicks, 3 focus moves, 5 pastes, 8 retypings and 78 single keys.
  if (action.focus_before == nullptr || pick < 6) {
    Click(action, Below(16));
  } else if (pick < 9) {
    MoveFocus(action);
  } else if (pick < 14) {
    Paste(action);
  } else if (pick < 22) {
    const int field = 1 + Below(4);
    // Click takes 3 and up as plain clicks, so field 4 is passed as 6 and lands on Edit4. This
    // action is the click alone; the queued keys follow in later calls.
    Click(action, 2 + field);
    PlanRetyping();
  } else {
    Press(action, RandomKey());
  }
  return action;
}

Key RandomUser::RandomKey() {
  const int pick = Below(100);
  // Mostly what the fields are for: digits, separators and a minus.
  if (pick < 30) return Character(QChar(u'0' + Below(10)));
  if (pick < 45) return Character(QChar(u".,-"[Below(3)]));
  // Any printable ASCII, Space included, sometimes with Alt.
  if (pick < 55) return Character(QChar(u' ' + Below(95)), Chance(0.1) ? kAlt : kNone);
  if (pick < 58) return Character(kForeign[Below(kForeign.size())]);
  if (pick < 68) {
    // Ctrl+letter gives the control character 1..26: Ctrl+M is Enter's 13.
    const Qt::Key letter = Qt::Key(Qt::Key_A + Below(26));
    // Ctrl+M counts as Enter with Shift held too.
    return Control(letter, Chance(0.2) ? kCtrl | kShift : kCtrl, letter == Qt::Key_M);
  }
  if (pick < 84) return kControlKeys[Below(kControlKeys.size())];
  return kSilentKeys[Below(kSilentKeys.size())];
}

void RandomUser::Press(UserAction& action, const Key& key) {
  QWidget* focus = action.focus_before;
  action.key_press = true;
  action.gives_character = key.gives_character;
  action.is_enter = key.is_enter;
  action.description = Describe(key);
  // Keys without a typed character go by key code, ASCII through keyClick, and anything else as a
  // key event carrying its text.
  if (key.typed.isNull()) {
    QTest::keyClick(focus, key.key, key.modifiers);
  } else if (key.typed.unicode() < 0x80) {
    QTest::keyClick(focus, char(key.typed.unicode()), key.modifiers);
  } else {
    // QTest types through Latin-1; send other characters as the keyboard would.
    QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(key.typed), key.modifiers);
  }
}

// End, then Shift+Home selects the whole text wherever the click left the cursor, and Backspace
// removes it before the new number is typed. Enter follows 7 times in 10, so some edits are left
// unconfirmed.
void RandomUser::PlanRetyping() {
  plan_.push_back(Named(Qt::Key_End));
  plan_.push_back(Named(Qt::Key_Home, kShift));
  plan_.push_back(Control(Qt::Key_Backspace, kNone));
  for (const QChar c : RandomNumberText()) plan_.push_back(Character(c));
  if (Chance(0.7)) plan_.push_back(Control(Qt::Key_Return, kNone, true));
}

QString RandomUser::RandomNumberText() {
  QString text = Chance(0.3) ? QStringLiteral("-") : QString();
  // Three times in ten the whole part is only 0 or 1, so zero coefficients, which change the
  // degree, come up often.
  text += QString::number(Below(Chance(0.3) ? 2 : 1000));
  if (Chance(0.4)) text += QChar(Chance(0.5) ? u',' : u'.') + QString::number(Below(100));
  return text;
}

QString RandomUser::RandomClipboardText() {
  static const QString kAlphabet = QStringLiteral("0123456789-+,. Ee\txж\n") + QChar(0);
  // Half the draws, 2 and 3, fall to the default and paste arbitrary characters.
  switch (Below(4)) {
    case 0:
      // The exponent runs from -350 to 349, past both ends of a double's range.
      return QStringLiteral("%1E%2").arg(RandomNumberText()).arg(Below(700) - 350);
    case 1:
      return RandomNumberText();
    default: {
      QString text;
      // Usually 0 to 11 characters, so the text may be empty; one time in twenty it is a long one
      // of 200.
      const int length = Chance(0.05) ? 200 : Below(12);
      for (int i = 0; i < length; ++i) text += kAlphabet[Below(kAlphabet.size())];
      return text;
    }
  }
}

void RandomUser::Paste(UserAction& action) {
  // Half the time a fresh text, else what the user cut or copied last.
  if (Chance(0.5)) QGuiApplication::clipboard()->setText(RandomClipboardText());
  action.key_press = true;
  action.pasted = true;
  // Read back from the clipboard, so the record is right both for a fresh text and for one the
  // window put there.
  action.pasted_text = QGuiApplication::clipboard()->text();
  action.description = QStringLiteral("paste \"%1\"").arg(action.pasted_text);
  QTest::keyClick(action.focus_before, Qt::Key_Insert, kShift);
}

// 0: Button1; 1 and 2: a middle or a double click on a random field; 3 to
// 15: a plain click on Edit(number - 2).
void RandomUser::Click(UserAction& action, int number) {
  if (number == 0) {
    action.description = QStringLiteral("click Button1");
    driver_.ClickButton();
    return;
  }
  // Numbers 3 to 15 map to Edit1 to Edit13, while the middle and the double click draw their own
  // field.
  const int field = number >= 3 ? number - 2 : 1 + Below(13);
  QLineEdit& edit = driver_.Edit(field);
  // A random column at mid-height, so the cursor can land anywhere in the text. The field must
  // have a width, since the draw is below it.
  const QPoint at(Below(edit.width()), edit.height() / 2);
  if (number == 1) {
    // X11 pastes the primary selection on a middle click.
    action.description = QStringLiteral("middle click Edit%1").arg(field);
    QTest::mouseClick(&edit, Qt::MiddleButton, {}, at);
  } else if (number == 2) {
    action.description = QStringLiteral("double click Edit%1").arg(field);
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, at);
  } else {
    const Qt::KeyboardModifiers modifiers = Chance(0.1) ? kShift : kNone;
    action.description =
        QStringLiteral("click Edit%1%2").arg(field).arg(modifiers ? " with Shift" : "");
    QTest::mouseClick(&edit, Qt::LeftButton, modifiers, at);
  }
}

void RandomUser::MoveFocus(UserAction& action) {
  const int number = 1 + Below(14);
  // 14 stands for the button, 1 to 13 for the fields. The cast gives both branches a common
  // pointer type.
  QWidget* target = number == 14 ? static_cast<QWidget*>(&driver_.Button()) : &driver_.Edit(number);
  action.description = QStringLiteral("focus to %1").arg(target->objectName());
  // With this reason a QLineEdit selects its whole text, as when the user tabs into it, so the
  // next typed character replaces it.
  target->setFocus(Qt::TabFocusReason);
}

}  // namespace cubic::test
