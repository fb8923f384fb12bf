#pragma once
// What a page's script sends over the message channel for one command call, and the scripts
// that carry the answer and events back into the page.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/invoke.hpp"
#include "platform/result.hpp"

namespace tembrel::platform::bridge {

// {"cmd": name, "callback": id, "key": key, "args": {...}} or, for a byte payload,
// {"cmd", "callback", "key", "bytes": [0..255, ...]}. Missing "args" means no arguments.
struct IpcMessage {
  std::string command;
  std::uint64_t callback = 0;  // the page's number for this call's answer
  std::string key;
  InvokeBody body;
};

Result<IpcMessage> decode_ipc_message(std::string_view text);

// The script that settles the page's promise for `callback`. An answer whose text is not JSON
// becomes a rejection: the text is placed in the script as code, so it must be JSON exactly.
std::string answer_script(std::uint64_t callback, const InvokeResponse& response);

// The script that calls the page's listeners `ids` of `event` with the payload, which must be
// JSON text (checked by the caller, for the same reason as above).
std::string event_script(std::string_view event, std::string_view payload_json,
                         std::span<const std::uint64_t> ids);

}  // namespace tembrel::platform::bridge
