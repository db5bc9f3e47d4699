// JSON lines as nlohmann-json can read them: the tool never converts a
// number that it does not read, so any size of one is accepted, while
// nlohmann refuses those beyond the double range.
#pragma once

#include <string>
#include <string_view>

namespace cubic::fuzz {

// The line with every number outside strings written as 0, where the number
// characters standing there form one JSON number; other runs of them stay,
// broken as they are. E.g. {"x":1e999,"A":"2"} -> {"x":0,"A":"2"}, and
// [1.e5] stays [1.e5].
std::string WithNumbersAsZero(std::string_view line);
// The same, with every such number written as a string of its text instead:
// {"A":-1e999} -> {"A":"-1e999"}.
std::string WithNumbersAsStrings(std::string_view line);

}  // namespace cubic::fuzz
