// Starts the calculator the way the program does, with a window that either
// fails to be made or closes as soon as it is active, and prints what it saw.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "solver/decimal_separator.h"
#include "solver/failures.h"
#include "window/failure_report.h"
#include "window/main_form.h"
#include "window/start_up.h"

namespace {

// Replaces the message box with text on standard output, so a failure waits for nobody to dismiss
// it. The text comes last, as it may run over several lines.
void PrintBox(const cubic::FailureBox& box) {
  std::printf("caption %s\nicon %s\n%s\n", qPrintable(box.caption),
              box.icon == QMessageBox::Critical ? "critical" : "other", qPrintable(box.text));
}

// The timer belongs to the form and dies with it, so the raw pointers in the lambda stay valid
// whenever it runs.
std::unique_ptr<QWidget> CloseOnceActive() {
  auto form = std::make_unique<cubic::TForm1>();
  auto* poll = new QTimer(form.get());
  QObject::connect(poll, &QTimer::timeout, form.get(), [window = form.get(), poll] {
    if (QApplication::activeWindow() != window) return;
    // Stopped before printing, so the state is reported once.
    poll->stop();
    std::printf("separator %c\nA %s, focus %s, %s\n", cubic::LocaleDecimalSeparator(),
                qPrintable(window->findChild<QLineEdit*>("Edit1")->text()),
                qPrintable(QApplication::focusWidget()->objectName()),
                !window->isMaximized()                     ? "normal"
                : window->width() > window->minimumWidth() ? "maximised"
                                                           : "maximised at the designed size");
    window->close();
  });
  poll->start(10);
  return form;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // Set before RunCalculator, so that a failure while the window is being made is already printed.
  cubic::SetFailurePresenter(PrintBox);
  return cubic::RunCalculator(argc, argv, [&mode]() -> std::unique_ptr<QWidget> {
    // The two modes throw different exception types from the window factory; any other argument,
    // or none, gives the self-closing window.
    if (mode == "convert") throw cubic::EConvertError("x");
    if (mode == "window-class") throw std::runtime_error("Error creating window class");
    return CloseOnceActive();
  });
}
