// Where the test programs' results go.
#pragma once

#include <QtGlobal>

namespace cubic::test {

// QtTest on Windows sends its results to the debugger unless a console is
// attached, so under wine, where none is, they would vanish: keep them on
// standard output (and messages on standard error) everywhere. Call before
// the application is made.
inline void KeepResultsOnStandardOutput() { qputenv("QT_FORCE_STDERR_LOGGING", "1"); }

}  // namespace cubic::test
