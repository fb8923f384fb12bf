/*
 * Appends compact JSON to out; dump() throws before the append, so a failure leaves out unchanged.
 */
#include "src/lib/json_text.hpp"

namespace tembrel::shell {

platform::Status write_json_text(const nlohmann::ordered_json& value, std::string& out) {
  try {
    out += value.dump();
  } catch (const nlohmann::json::exception& error) {
    return platform::fail(error.what());
  }
  return {};
}

}  // namespace tembrel::shell
