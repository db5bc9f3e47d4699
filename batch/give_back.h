#pragma once

#include <utility>

namespace cubic::batch {

// Leaves `value` as a value made anew and frees whatever storage it held.
// Assigning an empty value would not: a string copies the empty text into
// the buffer it holds, and keeps the buffer.
template <typename T>
void GiveBack(T& value) {
  T empty;
  std::swap(value, empty);
}

}  // namespace cubic::batch
