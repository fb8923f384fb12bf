#pragma once
// The console page that every new tab loads, fixed when the program is built.

#include <string_view>

#include "platform/url.hpp"

namespace tembrel::shell {

extern const std::string_view CONSOLE_URL;

// CONSOLE_URL parsed once; the program stops with "CONSOLE_URL 合法" when it does not parse.
const platform::Url& console_url();

// Parses a built-in console address or stops the program.
platform::Url parse_console_url(std::string_view text);

}  // namespace tembrel::shell
