// The program's one error path: a failure that escapes an event handler is
// shown in a modal box, and the program carries on.
#pragma once

#include <QMessageBox>
#include <QString>
#include <exception>
#include <functional>
#include <string_view>

#include "resources/title.h"
#include "solver/extended.h"
#include "solver/failures.h"

namespace cubic {

// The program's title: the caption of every failure box and the name under
// which the desktop shows the program.
inline constexpr std::string_view kApplicationTitle = CUBIC_TITLE;

// What a failure box shows.
struct FailureBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a box and returns once the user has closed it. The default shows a
// real modal message box with one OK button; tests put a recorder in its place.
using FailurePresenter = std::function<void(const FailureBox&)>;

// Installs `presenter` (an empty one restores the default) and returns the
// one it replaces.
FailurePresenter SetFailurePresenter(FailurePresenter presenter);

// Shows a box through the current presenter.
void PresentFailure(const FailureBox& box);

// The box text for a failure message: the message, plus "." when it is not
// empty and its last character's code is above that of the full stop (0x2E).
//   "Floating point overflow" -> "Floating point overflow."
//   "'' is not a valid floating point value" -> "... value."
//   "ends with a comma," and "ends with a quote'" stay as they are; "" stays "".
QString FailureText(std::string_view message);

// Releases any mouse grab, then shows the message with the program's title as
// caption and the critical icon. When the box is closed, the window and the
// control that had the focus before have it again.
void ReportFailure(std::string_view message);

// The guard around every event handler: a failure that escapes `handler` is
// reported and the floating-point flags are cleared, so the next input is
// handled as if nothing had happened. Anything the handler did before the
// failure stays done.
template <typename Handler>
void Guarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const Exception& failure) {
    ClearFloatingPointFlags();
    ReportFailure(failure.Message());
  } catch (const std::exception& failure) {
    ClearFloatingPointFlags();
    ReportFailure(failure.what());
  }
}

// The "Application Error" box for a failure that ends the start-up, with the
// text "Exception <class> in module <module> at <address>." and, on the next
// line, the failure's message with a full stop added unless it ends with one.
FailureBox StartupFailureBox(const std::exception& failure, const QString& module,
                             const void* address);

}  // namespace cubic
