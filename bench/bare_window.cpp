// The floor Qt Widgets sets: an application showing one line edit, built
// with the same compiler, flags and Qt as the calculator.
#include <QApplication>
#include <QLineEdit>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLineEdit edit;
  edit.show();
  return application.exec();
}
