#pragma once
// The two page scripts of our own that the platform runs in every page: the global API
// (window.__SHELL__), then the notification addition. Constant program data.

#include <string>
#include <string_view>

namespace tembrel::platform::scripts {

std::string_view global_api_script();
std::string_view notification_script();

// The global API carries this placeholder where the launch's invoke key belongs.
inline constexpr std::string_view INVOKE_KEY_PLACEHOLDER = "__SHELL_INVOKE_KEY__";

// The script with every placeholder replaced by the key (a key of hexadecimal digits, so it
// needs no escaping inside the script's string).
std::string with_invoke_key(std::string_view script, std::string_view key);

}  // namespace tembrel::platform::scripts
