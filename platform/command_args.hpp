#pragma once
// Reading the named arguments of a page's command. The rejection texts are the ones pages see
// for every command, so they are built here, in one place, and not by each handler.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/invoke.hpp"
#include "platform/result.hpp"

namespace tembrel::platform {

// The string member `key` of the arguments object. On failure the error's message is the whole
// rejection text: "invalid args `key` for command `command`: reason".
Result<std::string> read_string_arg(const InvokeBody& body, std::string_view command, std::string_view key);

// The value as a JSON reader names what it found: null, boolean `true`, integer `-5`,
// floating point `1.5`, string "x", sequence, map.
std::string describe_json_value(const nlohmann::json& value);

}  // namespace tembrel::platform
