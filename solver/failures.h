// The failures a solution can end with. Each carries the message text the
// user is shown and knows its class name; nothing in the solver catches them.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace cubic {

// Root of every failure: a message text and the name of the failure's class.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  // The failure's own text, e.g. "Floating point overflow" (no full stop added).
  // Whole even when a quoted text holds a NUL, where what() would end.
  std::string_view Message() const { return message_; }
  virtual std::string_view ClassName() const { return "Exception"; }

 private:
  std::string message_;
};

// A coefficient text that is not a number.
// Message: "'<the whole text>' is not a valid floating point value".
class EConvertError : public Exception {
 public:
  explicit EConvertError(std::string_view rejected_text);
  std::string_view ClassName() const override { return "EConvertError"; }
};

// Failures reported by the processor.
class EExternal : public Exception {
 public:
  using Exception::Exception;
  std::string_view ClassName() const override { return "EExternal"; }
};

// Floating-point failures: invalid operation, division by zero, overflow.
class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
  std::string_view ClassName() const override { return "EMathError"; }
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
  std::string_view ClassName() const override { return "EInvalidOp"; }
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
  std::string_view ClassName() const override { return "EZeroDivide"; }
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
  std::string_view ClassName() const override { return "EOverflow"; }
};

}  // namespace cubic
