#include "solver/failures.h"

namespace cubic {

EConvertError::EConvertError(const std::string& rejected_text)
    : Exception("'" + rejected_text + "' is not a valid floating point value") {}

}  // namespace cubic
