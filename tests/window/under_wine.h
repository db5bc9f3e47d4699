// Whether the tests run under wine, where some things are drawn and managed
// differently from Windows.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace cubic::test {

inline bool UnderWine() {
#ifdef _WIN32
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace cubic::test
