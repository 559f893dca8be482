// The errors the calculation raises. Each carries the exact message the user
// sees; callers report it and never parse it.
//
//   EConvertError  "'abc' is not a valid floating point value"
//   EOverflow      "Floating point overflow"
//   EZeroDivide    "Floating point division by zero"
//   EInvalidOp     "Invalid floating point operation"
#pragma once

#include <exception>
#include <string>

namespace zerval {

// Base of every error the calculator raises: a message and a class name.
class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // "EConvertError", "EOverflow", "EZeroDivide" or "EInvalidOp".
    virtual const char* ClassName() const noexcept = 0;

  private:
    std::string message_;
};

// A text that is not a number. The message quotes the text unchanged.
class EConvertError : public Exception {
  public:
    explicit EConvertError(const std::string& text);
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

// An arithmetic error of the calculation.
class EMathError : public Exception {
  public:
    using Exception::Exception;
};

class EOverflow : public EMathError {
  public:
    EOverflow() : EMathError("Floating point overflow") {}
    const char* ClassName() const noexcept override { return "EOverflow"; }
};

class EZeroDivide : public EMathError {
  public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
    const char* ClassName() const noexcept override { return "EZeroDivide"; }
};

class EInvalidOp : public EMathError {
  public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
    const char* ClassName() const noexcept override { return "EInvalidOp"; }
};

}  // namespace zerval
