/*
 * Turns failures into message boxes and shows them through one replaceable presenter.
 * ReportFailure drops input grabs, completes the text and hands the box to PresentFailure, which
 * calls whatever Presenter() holds. StartupFailureBox only builds its box, naming the exception's
 * class, and leaves showing it to the caller. ShowMessageBox is the presenter until
 * SetFailurePresenter installs another.
 */
#include "window/failure_report.h"

#include <cxxabi.h>
#include <QApplication>
#include <QGridLayout>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace cubic {
namespace {

void ShowMessageBox(const FailureBox& box) {
  // The box takes the focus away; give it back to where the user was, without
  // raising the window's first-activation handling again.
  const QPointer<QWidget> window = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();

  QMessageBox message(box.icon, box.caption, box.text, QMessageBox::Ok, window);
  // A pasted coefficient can look like markup; show it as it is.
  message.setTextFormat(Qt::PlainText);
  // Wide enough for the whole caption, which a short message would cut off.
  if (auto* grid = qobject_cast<QGridLayout*>(message.layout())) {
    const int caption_width = message.fontMetrics().horizontalAdvance(box.caption) + 120;
    grid->addItem(new QSpacerItem(caption_width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  message.exec();

  // Either pointer has turned null if its widget was destroyed while exec() ran its own event
  // loop.
  if (window) window->activateWindow();
  if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
}

FailurePresenter& Presenter() {
  static FailurePresenter presenter = ShowMessageBox;
  return presenter;
}

// A widget still holding a grab would take the input meant for the box.
void ReleaseMouse() {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
}

QString ClassName(const std::exception& failure) {
  if (const auto* own = dynamic_cast<const Exception*>(&failure)) {
    return QString::fromUtf8(own->ClassName().data(), own->ClassName().size());
  }
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free; on a nonzero status the raw
  // type name is used.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(typeid(failure).name(), nullptr, nullptr, &status), &std::free);
  return QString::fromUtf8(status == 0 ? demangled.get() : typeid(failure).name());
}

}  // namespace

FailurePresenter SetFailurePresenter(FailurePresenter presenter) {
  // Calling an empty std::function would throw std::bad_function_call, so the default takes its
  // place.
  if (!presenter) presenter = ShowMessageBox;
  return std::exchange(Presenter(), std::move(presenter));
}

void PresentFailure(const FailureBox& box) { Presenter()(box); }

QString FailureText(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  if (!text.isEmpty() && text.back().unicode() > u'.') text += u'.';
  return text;
}

void ReportFailure(std::string_view message) {
  ReleaseMouse();
  PresentFailure({QString::fromUtf8(kApplicationTitle.data(), kApplicationTitle.size()),
                  FailureText(message), QMessageBox::Critical});
}

FailureBox StartupFailureBox(const std::exception& failure, const QString& module,
                             const void* address) {
  QString message = QString::fromUtf8(failure.what());
  if (!message.endsWith(u'.')) message += u'.';
  const auto code = reinterpret_cast<std::uintptr_t>(address);
  // Two hex digits per byte, padded with zeros: with 8-byte pointers 0x401a2f gives
  // 0000000000401A2F.
  const QString where =
      QStringLiteral("%1").arg(code, int(sizeof code) * 2, 16, QChar(u'0')).toUpper();
  // One arg() call with all four strings substitutes them in a single pass, so a "%1" inside the
  // message stays plain text.
  return {QStringLiteral("Application Error"),
          QStringLiteral("Exception %1 in module %2 at %3.\n%4")
              .arg(ClassName(failure), module, where, message),
          QMessageBox::Critical};
}

}  // namespace cubic
