/*
 * Builds the message of a failed number conversion around the rejected text.
 */
#include "solver/failures.h"

namespace cubic {

namespace {

std::string ConvertErrorMessage(std::string_view rejected_text) {
  constexpr std::string_view kTail = "' is not a valid floating point value";
  std::string message;
  // Room for the opening quote, text and tail, so no append reallocates.
  message.reserve(1 + rejected_text.size() + kTail.size());
  message += '\'';
  message += rejected_text;
  message += kTail;
  return message;
}

}  // namespace

EConvertError::EConvertError(std::string_view rejected_text)
    : Exception(ConvertErrorMessage(rejected_text)) {}

}  // namespace cubic
