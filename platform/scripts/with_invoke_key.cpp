/*
 * Copies the script in one pass from left to right, putting the key in for each placeholder;
 * inserted keys are not searched again.
 */
#include "platform/scripts/page_scripts.hpp"

namespace tembrel::platform::scripts {

std::string with_invoke_key(std::string_view script, std::string_view key) {
  std::string prepared;
  prepared.reserve(script.size() + key.size());
  std::size_t from = 0;
  for (auto at = script.find(INVOKE_KEY_PLACEHOLDER); at != std::string_view::npos;
       at = script.find(INVOKE_KEY_PLACEHOLDER, from)) {
    prepared.append(script.substr(from, at - from)).append(key);
    from = at + INVOKE_KEY_PLACEHOLDER.size();
  }
  // Without a placeholder this copies the whole script.
  prepared.append(script.substr(from));
  return prepared;
}

}  // namespace tembrel::platform::scripts
