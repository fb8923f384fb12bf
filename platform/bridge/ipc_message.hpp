#pragma once
// What a page's script sends over the message channel for one command call, and the scripts
// that carry the answer and events back into the page.

#include <cstddef>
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
  // Set when the call itself is readable but its body was refused: the call is answered with
  // this text as its rejection and runs nothing.
  std::string_view refusal;
};

// Bounds on what a page may post, in bytes of UTF-8 and in levels of nested arrays and objects
// (the message object itself is the first level). The page script checks the same bounds, so
// that its own calls are rejected with the same texts before they are sent.
inline constexpr std::size_t MAX_MESSAGE_BYTES = 1024 * 1024;
inline constexpr int MAX_MESSAGE_DEPTH = 128;
inline constexpr std::string_view MESSAGE_TOO_LARGE = "the message is larger than 1048576 bytes";
inline constexpr std::string_view MESSAGE_TOO_DEEP = "the message is nested deeper than 128 levels";

// A message over MAX_MESSAGE_BYTES is refused unread. One nested deeper than MAX_MESSAGE_DEPTH
// is decoded without its body and carries MESSAGE_TOO_DEEP as its refusal, so that a call with
// the right key can be rejected rather than left waiting.
Result<IpcMessage> decode_ipc_message(std::string_view text);

// The script that settles the page's promise for `callback`. An answer whose text is not JSON
// becomes a rejection: the text is placed in the script as code, so it must be JSON exactly.
std::string answer_script(std::uint64_t callback, const InvokeResponse& response);

// The script that calls the page's listeners `ids` of `event` with the payload, which must be
// JSON text (checked by the caller, for the same reason as above).
std::string event_script(std::string_view event, std::string_view payload_json,
                         std::span<const std::uint64_t> ids);

}  // namespace tembrel::platform::bridge
