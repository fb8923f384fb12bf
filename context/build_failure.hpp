#pragma once
#include <string_view>

namespace tembrel::context {

// A constant of the context that does not hold up (a version or pattern that does not parse) is
// a build fault the application cannot go on from: writes the message to standard error and
// aborts at once, from whichever thread builds the context.
[[noreturn]] void context_build_failure(std::string_view message);

}  // namespace tembrel::context
