// A user who types, clicks, pastes and moves the focus at random in the
// calculator window, from a seed, so that a failing run can be replayed.
#pragma once

#include <QChar>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <random>

#include "form_driver.h"

namespace cubic::test {

// One thing the user did.
struct UserAction {
  QString description;             // e.g. "key Ctrl+V", "paste \"1,5x\"", "click Edit3"
  QPointer<QWidget> focus_before;  // the control that had the focus
  bool key_press = false;          // a key (Shift+Insert too) went to that control
  // The key gives the focused control a character (the coefficient fields'
  // key-press handlers see it); Tab, Delete, the arrows, Home, End and the
  // Insert combinations give none.
  bool gives_character = false;
  bool is_enter = false;  // the character is Enter's, 13
  // Shift+Insert: the clipboard's text at that moment.
  bool pasted = false;
  QString pasted_text;
};

class RandomUser {
 public:
  RandomUser(FormDriver& driver, std::uint64_t seed) : driver_(driver), random_(seed) {}

  // Picks the next action and does it.
  UserAction Act();

  // A key as the user presses it: a named key, or a typed character.
  struct Key {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QChar typed;  // when not null, the character typed
    bool gives_character = false;
    bool is_enter = false;
  };

 private:
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

  Key RandomKey();
  void Press(UserAction& action, const Key& key);
  // Plans clearing a coefficient field and typing a number into it, a key
  // an action, as a user mending the equation would.
  void PlanRetyping();
  QString RandomNumberText();
  QString RandomClipboardText();
  void Paste(UserAction& action);
  void Click(UserAction& action, int number);
  void MoveFocus(UserAction& action);

  FormDriver& driver_;
  std::mt19937_64 random_;
  std::deque<Key> plan_;
};

}  // namespace cubic::test
