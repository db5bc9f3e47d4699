# Cross-compiling for 64-bit Windows with Debian's mingw-w64; the test
# programs run under wine.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# How each program links the mingw runtime (cmake/mingw-w64-runtime.cmake).
set(CMAKE_PROJECT_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/mingw-w64-runtime.cmake)

# Qt for Windows, built by scripts/build-qt-windows.sh: its prefix comes from
# CUBIC_QT_WINDOWS_PREFIX, else from the script's cache. Qt's own toolchain
# file then makes the host's moc, rcc and uic serve the build and finds Qt in
# the prefix; it loads this file back for the compilers (hence the guard).
# Without it the window is not built, only the solver and cubic-batch.
if(NOT _cubic_within_qt_toolchain)
  if(NOT CUBIC_QT_WINDOWS_PREFIX AND DEFINED ENV{CUBIC_QT_WINDOWS_PREFIX})
    set(CUBIC_QT_WINDOWS_PREFIX "$ENV{CUBIC_QT_WINDOWS_PREFIX}")
  endif()
  if(NOT CUBIC_QT_WINDOWS_PREFIX)
    execute_process(
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-qt-windows.sh --check
      OUTPUT_VARIABLE _cubic_qt_check OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET RESULT_VARIABLE _cubic_qt_missing)
    if(NOT _cubic_qt_missing)
      string(REGEX REPLACE ".*\n" "" CUBIC_QT_WINDOWS_PREFIX "${_cubic_qt_check}")
    endif()
  endif()
  set(CUBIC_QT_WINDOWS_PREFIX "${CUBIC_QT_WINDOWS_PREFIX}" CACHE PATH
    "Qt for Windows (the prefix scripts/build-qt-windows.sh prints)" FORCE)
  set(_qt_toolchain "${CUBIC_QT_WINDOWS_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake")
  if(CUBIC_QT_WINDOWS_PREFIX AND EXISTS "${_qt_toolchain}")
    set(_cubic_within_qt_toolchain ON)
    set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_FILE}")
    include("${_qt_toolchain}")
    # CMake reads this file more than once in a first configure; each read
    # must load Qt's toolchain again, or the reset of CMAKE_FIND_ROOT_PATH
    # above would hide the prefix.
    unset(_cubic_within_qt_toolchain)
  else()
    set(CUBIC_BUILD_WINDOW OFF)
  endif()
endif()
