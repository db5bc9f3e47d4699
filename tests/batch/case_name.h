// Names each case of a table-driven test after its `name` member.
#pragma once

#include <string>

namespace cubic::batch {

struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

}  // namespace cubic::batch
