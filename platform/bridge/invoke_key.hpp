#pragma once
// The launch's invoke key: every page command must carry it, so that a page that did not get
// our page script (a frame, a page that talks to the message channel directly) cannot call.

#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace tembrel::platform::bridge {

// 32 bytes from the system's random source, as 64 lower-case hexadecimal digits.
Result<std::string> fresh_invoke_key();

// Compares in time that does not depend on where the texts first differ.
bool same_key(std::string_view expected, std::string_view given);

}  // namespace tembrel::platform::bridge
