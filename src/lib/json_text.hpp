#pragma once
// Compact JSON text of a payload, members in the order they were added. Strings get only the
// escapes that JSON requires; invalid UTF-8 is the writer's error, not a crash.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/result.hpp"

namespace tembrel::shell {

platform::Status write_json_text(const nlohmann::ordered_json& value, std::string& out);

}  // namespace tembrel::shell
