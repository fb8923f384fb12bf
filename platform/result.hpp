#pragma once
// Errors of platform operations. Every fallible operation of the seam answers a Result;
// the shell mostly drops them, but they carry a text for the places that report one.

#include <expected>
#include <string>
#include <utility>

namespace tembrel::platform {

struct Error {
  std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

using Status = Result<void>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error{std::move(message)});
}

}  // namespace tembrel::platform
