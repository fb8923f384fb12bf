/*
 * Turns text into an EventName or an error; the ranges are ASCII, so the bytes of an accented
 * letter are refused.
 */
#include <algorithm>

#include "platform/events.hpp"

namespace tembrel::platform {

Result<EventName> EventName::make(std::string_view name) {
  auto allowed = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  };
  // all_of is true for empty text, hence the separate test.
  if (name.empty() || !std::all_of(name.begin(), name.end(), allowed)) {
    return fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  }
  return EventName(std::string(name));
}

}  // namespace tembrel::platform
