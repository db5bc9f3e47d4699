#pragma once

#include <QObject>

namespace cubic::test {

// The coefficient fields: the key filter, Enter, the button, the clearing of
// the results and the first activation.
class KeyInputTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void keySequences_data();
  void keySequences();
  void otherWaysInAreClosed();
  void enterMovesFocusAndSelects_data();
  void enterMovesFocusAndSelects();
  void enterInDSolves();
  void buttonSolves_data();
  void buttonSolves();
  void everyCoefficientChangeClearsTheResults_data();
  void everyCoefficientChangeClearsTheResults();
  void firstActivationOnly();
};

}  // namespace cubic::test
