// Any bytes a page can post on the message channel: decoding either refuses them with a reason or
// yields the call's fields; every platform command then reads its arguments from the decoded
// body and answers exactly once, with JSON that can go into the answer script as it is. Any text
// a command answers with is put into that script only when it is JSON. A message over the size
// bound is refused unread; one nested past the depth bound keeps its call, to be rejected, and
// nothing of its body.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/bridge/ipc_message.hpp"
#include "platform/bridge/platform_commands.hpp"
#include "tests/fuzz/check.hpp"

namespace {

using nlohmann::json;
namespace bridge = tembrel::platform::bridge;
using tembrel::platform::EventName;
using tembrel::platform::Status;

constexpr std::string_view kCommands[] = {
    "plugin:event|listen",  "plugin:event|unlisten",        "plugin:event|emit",
    "plugin:event|emit_to", "plugin:window|start_dragging", "plugin:window|internal_toggle_maximize",
};

// What reaches the host has passed the argument checks: names are valid event names and payloads
// are JSON texts, because the host splices them into page scripts.
class CheckingHost final : public bridge::PlatformCommandHost {
 public:
  void listen(const EventName& event, std::uint64_t) override { check_name(event); }
  void unlisten(const EventName& event, std::uint64_t) override { check_name(event); }
  Status emit(const EventName& event, std::string_view payload_json) override {
    check_name(event);
    check_payload(event, payload_json);
    return {};
  }
  Status emit_to(std::string_view, const EventName& event, std::string_view payload_json) override {
    check_name(event);
    check_payload(event, payload_json);
    return {};
  }
  Status start_dragging(std::string_view) override { return {}; }
  Status toggle_maximize(std::string_view) override { return tembrel::platform::fail("window not found"); }

 private:
  static void check_name(const EventName& event) { FUZZ_REQUIRE(EventName::make(event.str()).has_value()); }
  static void check_payload(const EventName& event, std::string_view payload_json) {
    FUZZ_REQUIRE(json::accept(payload_json));
    const std::uint64_t ids[] = {1, 2};
    (void)bridge::event_script(event.str(), payload_json, ids);
  }
};

void check_answer(std::uint64_t callback, const tembrel::platform::InvokeResponse& response) {
  FUZZ_REQUIRE(json::accept(response.json));
  if (!response.ok) FUZZ_REQUIRE(json::parse(response.json).is_string());
  const std::string script = bridge::answer_script(callback, response);
  const std::string tail = std::string(response.ok ? ",true," : ",false,") + response.json + ")";
  FUZZ_REQUIRE(script.ends_with(tail));
}

// Levels of nested arrays and objects, counted without recursion (a scalar is level 0).
std::size_t depth_of(const json& value) {
  std::size_t deepest = 0;
  std::vector<std::pair<const json*, std::size_t>> open{{&value, 0}};
  while (!open.empty()) {
    const auto [at, level] = open.back();
    open.pop_back();
    if (!at->is_structured()) continue;
    deepest = std::max(deepest, level + 1);
    for (const json& inner : *at) open.emplace_back(&inner, level + 1);
  }
  return deepest;
}

// The input as a call's arguments, under `levels` more arrays, so that the depth bound is met
// from both sides whatever the input's own depth; and the same call padded with white space to
// just under, at or just over the size bound.
void check_bounds(std::string_view text, std::uint8_t choice) {
  const std::size_t levels = bridge::MAX_MESSAGE_DEPTH - 30 + choice % 40;
  std::string call = R"({"cmd":"c","callback":1,"key":"k","args":)";
  call.append(levels, '[').append(text).append(levels, ']').append("}");
  // The parser ends its input at a NUL, which would end the call early; the channel hands over
  // C strings, so no message holds one.
  const json args = json::parse(text, nullptr, false);
  if (args.is_discarded() || text.find('\0') != std::string_view::npos) return;
  const auto decoded = bridge::decode_ipc_message(call);
  FUZZ_REQUIRE(decoded.has_value());
  const bool too_deep = depth_of(args) + levels + 1 > std::size_t{bridge::MAX_MESSAGE_DEPTH};
  FUZZ_REQUIRE(decoded->refusal == (too_deep ? bridge::MESSAGE_TOO_DEEP : ""));
  FUZZ_REQUIRE(decoded->key == "k" && decoded->callback == 1);
  if (!too_deep) {
    const json* inner = &std::get<json>(decoded->body);
    for (std::size_t i = 0; i < levels; ++i) inner = &inner->at(0);
    FUZZ_REQUIRE(*inner == args);
  }

  if (choice % 16 != 0 || call.size() > bridge::MAX_MESSAGE_BYTES - 1) return;
  const std::size_t size = bridge::MAX_MESSAGE_BYTES - 1 + choice / 16 % 3;
  call.insert(call.size() - 1, size - call.size(), ' ');
  const auto padded = bridge::decode_ipc_message(call);
  if (size > bridge::MAX_MESSAGE_BYTES) {
    FUZZ_REQUIRE(!padded && padded.error().message == bridge::MESSAGE_TOO_LARGE);
  } else {
    FUZZ_REQUIRE(padded && padded->refusal == decoded->refusal);
  }
}

}  // namespace

// Whatever a command answers goes into a page script as code: text that is not JSON must never be
// spliced in as it is.
void check_answer_of_any_text(std::string_view text) {
  const std::string script = bridge::answer_script(7, {true, std::string(text)});
  FUZZ_REQUIRE(script.ends_with(")"));
  if (json::accept(text)) {
    FUZZ_REQUIRE(script.ends_with(",true," + std::string(text) + ")"));
    return;
  }
  // Turned into a rejection whose reason is a JSON string.
  const auto at = script.find(",false,");
  FUZZ_REQUIRE(at != std::string::npos);
  const std::string reason = script.substr(at + 7, script.size() - at - 8);
  FUZZ_REQUIRE(json::accept(reason) && json::parse(reason).is_string());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_answer_of_any_text(text);
  if (size > 0) check_bounds(text.substr(1), data[0]);
  const auto message = bridge::decode_ipc_message(text);
  const json parsed = json::parse(text, nullptr, false);
  if (!message) {
    FUZZ_REQUIRE(!message.error().message.empty());
    return 0;
  }
  // Refused for its depth: the call is read, so that it can be rejected, but nothing else is.
  FUZZ_REQUIRE(message->refusal ==
               (depth_of(parsed) > std::size_t{bridge::MAX_MESSAGE_DEPTH} ? bridge::MESSAGE_TOO_DEEP : ""));
  if (!message->refusal.empty()) return 0;

  // Only a JSON object with a command name and a callback number gets through.
  FUZZ_REQUIRE(parsed.is_object());
  FUZZ_REQUIRE(parsed.at("cmd").is_string() && parsed.at("cmd").get<std::string>() == message->command);
  FUZZ_REQUIRE(parsed.at("callback").is_number_unsigned() &&
               parsed.at("callback").get<std::uint64_t>() == message->callback);
  const bool bytes = std::holds_alternative<std::vector<std::uint8_t>>(message->body);
  FUZZ_REQUIRE(bytes == parsed.contains("bytes"));
  if (bytes)
    FUZZ_REQUIRE(std::get<std::vector<std::uint8_t>>(message->body).size() == parsed.at("bytes").size());

  // Its own command, then every command the platform runs, on the same body.
  std::vector<std::string_view> commands(std::begin(kCommands), std::end(kCommands));
  commands.insert(commands.begin(), message->command);
  CheckingHost host;
  for (const std::string_view command : commands) {
    int answers = 0;
    tembrel::platform::Responder responder([&](tembrel::platform::InvokeResponse response) {
      ++answers;
      check_answer(message->callback, response);
    });
    const bool known = bridge::run_platform_command(command, message->body, host, responder);
    FUZZ_REQUIRE(answers == (known ? 1 : 0));
  }
  return 0;
}
