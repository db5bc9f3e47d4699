// Emptying a value so that its storage goes back to the heap. Assigning an
// empty string does not do that: the C++ library copies the empty text into
// the buffer the string holds and keeps the buffer.
#pragma once

#include <utility>

namespace cubic::batch {

// Leaves `value` as a value made anew and frees whatever storage it held.
template <typename T>
void GiveBack(T& value) {
  T empty;
  std::swap(value, empty);
}

}  // namespace cubic::batch
