#pragma once

#include <QObject>

namespace cubic::test {

// The window as laid out: every control's place, size, text and font, the
// colours, the tab order and the window's own properties.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void controls_data();
  void controls();
  void window();
  void colours();
  void tabOrder();
  void accessibleNames_data();
  void accessibleNames();
  void scalesWithTextHeight();
  // Maximising enlarges the window; every control keeps its place and size.
  void maximised();
  // Outside the maximised state a size given to the window is undone (the
  // maximised test shows it kept there); its largest size stays open, so
  // that maximise stays offered.
  void sizeKept();
};

}  // namespace cubic::test
