// The floor Qt Widgets sets: an application showing one line edit in a
// window of the calculator's size, built with the same compiler, flags and
// Qt as the calculator. The size matters: the window's pixels are held in
// the program (the backing store, 4 bytes a pixel) and sent whole to the
// X server for the first paint, whatever the window shows.
#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(792, 541);
  QLineEdit edit(&window);
  window.show();
  return application.exec();
}
