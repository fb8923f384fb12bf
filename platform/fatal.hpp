#pragma once
#include <string_view>

namespace tembrel::platform {

// Writes the message to standard error and aborts at once: no clean-up, no exit code of our
// own. Used for every failure the application cannot go on from, on any thread.
[[noreturn]] void fatal(std::string_view message);

}  // namespace tembrel::platform
