#include "platform/bridge/ipc_message.hpp"

#include <nlohmann/json.hpp>

namespace tembrel::platform::bridge {
namespace {

using nlohmann::json;

// The page script defines this object, non-writable, before any page code runs.
constexpr std::string_view CHANNEL = "window.__SHELL_IPC__";

std::string call_channel(std::string_view function) {
  std::string script(CHANNEL);
  script.append("&&").append(CHANNEL).append(".").append(function).append("(");
  return script;
}

}  // namespace

Result<IpcMessage> decode_ipc_message(std::string_view text) {
  // Any page can post here, so its text is measured before anything is built from it.
  if (text.size() > MAX_MESSAGE_BYTES) return fail(std::string(MESSAGE_TOO_LARGE));
  // The parser itself keeps its nesting on the heap; what lies deeper than the bound is not
  // built at all, so no copy, comparison or dump of the value can recurse as deep as the page chose.
  bool too_deep = false;
  const json::parser_callback_t bound = [&too_deep](int depth, json::parse_event_t event, json&) {
    const bool opens =
        event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (!opens || depth < MAX_MESSAGE_DEPTH) return true;
    too_deep = true;
    return false;
  };
  const json message = json::parse(text, bound, false);
  if (message.is_discarded() || !message.is_object()) return fail("the message is not a JSON object");
  const auto command = message.find("cmd");
  if (command == message.end() || !command->is_string()) return fail("the message names no command");
  const auto callback = message.find("callback");
  if (callback == message.end() || !callback->is_number_unsigned()) {
    return fail("the message has no callback number");
  }
  IpcMessage decoded;
  decoded.command = command->get<std::string>();
  decoded.callback = callback->get<std::uint64_t>();
  if (const auto key = message.find("key"); key != message.end() && key->is_string()) {
    decoded.key = key->get<std::string>();
  }
  if (too_deep) {
    decoded.refusal = MESSAGE_TOO_DEEP;
    decoded.body = json::object();
    return decoded;
  }
  if (const auto bytes = message.find("bytes"); bytes != message.end()) {
    if (!bytes->is_array()) return fail("the byte payload is not an array");
    std::vector<std::uint8_t> payload;
    payload.reserve(bytes->size());
    for (const json& byte : *bytes) {
      if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) {
        return fail("the byte payload holds a value that is not a byte");
      }
      payload.push_back(static_cast<std::uint8_t>(byte.get<std::uint64_t>()));
    }
    decoded.body = std::move(payload);
  } else if (const auto args = message.find("args"); args != message.end()) {
    decoded.body = *args;
  } else {
    decoded.body = json::object();
  }
  return decoded;
}

std::string answer_script(std::uint64_t callback, const InvokeResponse& response) {
  bool ok = response.ok;
  std::string value = response.json;
  if (!json::accept(value)) {
    ok = false;
    value = json("the command's answer is not JSON").dump();
  }
  std::string script = call_channel("answer");
  script.append(std::to_string(callback)).append(ok ? ",true," : ",false,").append(value).append(")");
  return script;
}

std::string event_script(std::string_view event, std::string_view payload_json,
                         std::span<const std::uint64_t> ids) {
  std::string script = call_channel("deliver");
  script.append(json(std::string(event)).dump()).append(",[");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) script.push_back(',');
    script.append(std::to_string(ids[i]));
  }
  script.append("],").append(payload_json).append(")");
  return script;
}

}  // namespace tembrel::platform::bridge
