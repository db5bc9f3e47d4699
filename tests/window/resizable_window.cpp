// An ordinary resizable window for the real-window checks: a drag that
// resizes it shows that the window manager's resize works from a test, so
// the same drag leaving the calculator's window at its size proves
// something. Cyan all over, so that its size can be read off the screen too.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("resizable"));
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, Qt::cyan);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.resize(400, 300);
  window.show();
  return application.exec();
}
