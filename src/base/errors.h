#pragma once

#include <stdexcept>
#include <string>

namespace Tarnix {

/// Base of every error the game raises. The frame loop catches these per callback, logs them and
/// carries on.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// clang-format off
class NullReferenceError : public Error { using Error::Error; };
class ArgumentError : public Error { using Error::Error; };
class ArgumentNullError : public ArgumentError { using ArgumentError::ArgumentError; };
class ArgumentOutOfRangeError : public ArgumentError { using ArgumentError::ArgumentError; };
class IndexOutOfRangeError : public Error { using Error::Error; };
class KeyNotFoundError : public Error { using Error::Error; };
class InvalidOperationError : public Error { using Error::Error; };
class InvalidCastError : public Error { using Error::Error; };
class NotSupportedError : public Error { using Error::Error; };
class NotImplementedError : public Error { using Error::Error; };
class FormatError : public Error { using Error::Error; };
class OverflowError : public Error { using Error::Error; };
class DivideByZeroError : public Error { using Error::Error; };
class IoError : public Error { using Error::Error; };
// clang-format on

// Out of line, so that the checks in templates stay one call long.
[[noreturn]] void ThrowNullReference();
[[noreturn]] void ThrowKeyNotFound();
[[noreturn]] void ThrowDuplicateKey();

/// What a locator or factory holds, which the start installs before anything asks for it: asked
/// for sooner, it is a fault of the start's order, said in the holder's own words.
template <class Held>
const Held& Installed(const Held& held, const char* notInstalled) {
  if (!held) throw InvalidOperationError(notInstalled);
  return held;
}

}  // namespace Tarnix
