/*
 * Matches a command name, reads its arguments from the body, calls the host and answers through
 * the responder. Arguments are read before the host is called, so a call with a malformed required
 * argument is rejected without any effect. A command that is recognised here is answered once, by
 * a resolve or a reject, and an unknown name is left for the caller to answer.
 */
#include "platform/bridge/platform_commands.hpp"

#include <nlohmann/json.hpp>

#include "platform/command_args.hpp"

namespace tembrel::platform::bridge {
namespace {

using nlohmann::json;

std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

// The handler numbers that the page script hands out; read with the same rejection texts as
// the string arguments.
Result<std::uint64_t> read_number_arg(const InvokeBody& body, std::string_view command,
                                      std::string_view key) {
  const auto* args = std::get_if<json>(&body);
  // When this is false, read_string_arg is certain to fail on the same body, and that is what
  // makes taking its error() below valid.
  const bool present = args && args->is_object() && args->contains(key);
  // A byte payload or a missing member: the texts are those of every other argument.
  if (!present) return std::unexpected(read_string_arg(body, command, key).error());
  const json& member = args->at(key);
  // A positive integer may be held signed or unsigned, depending on how the value was made.
  if (!member.is_number_unsigned() && !(member.is_number_integer() && member.get<std::int64_t>() >= 0)) {
    return fail(invalid_args(
        command, key, "invalid type: " + describe_json_value(member) + ", expected an unsigned integer"));
  }
  // Negative values were refused above, so the conversion from a signed integer cannot wrap.
  return member.get<std::uint64_t>();
}

// Two checks in turn: the member must be a string, then EventName must accept it. A refusal by
// EventName is wrapped so that it names the argument and the command like the others.
Result<EventName> read_event_name(const InvokeBody& body, std::string_view command) {
  auto text = read_string_arg(body, command, "event");
  if (!text) return std::unexpected(text.error());
  auto name = EventName::make(*text);
  if (!name) return fail(invalid_args(command, "event", name.error().message));
  return name;
}

// An absent payload is JSON null.
std::string payload_text(const InvokeBody& body) {
  const auto* args = std::get_if<json>(&body);
  if (!args || !args->is_object()) return "null";
  const auto payload = args->find("payload");
  // The replace handler puts a substitute character in place of invalid UTF-8, where the default
  // handler would throw.
  return payload == args->end() ? "null" : payload->dump(-1, ' ', false, json::error_handler_t::replace);
}

// "target" is a label, or an object with one: {"kind": ..., "label": "main"}.
Result<std::string> read_target(const InvokeBody& body, std::string_view command) {
  if (const auto* args = std::get_if<json>(&body); args && args->is_object()) {
    const auto target = args->find("target");
    if (target != args->end() && target->is_object()) {
      const auto label = target->find("label");
      if (label != target->end() && label->is_string()) return label->get<std::string>();
      // A target object without a string label is refused here; passed on to the string reader, it
      // would only be reported as a map where a string was expected.
      return fail(invalid_args(command, "target", "the target names no label"));
    }
  }
  return read_string_arg(body, command, "target");
}

// The window commands act on the calling web view's window unless the call names one.
std::string optional_label(const InvokeBody& body) {
  const auto* args = std::get_if<json>(&body);
  if (!args || !args->is_object()) return {};
  const auto label = args->find("label");
  // A label that is not a string counts as absent, and the host then gets an empty label.
  return label != args->end() && label->is_string() ? label->get<std::string>() : std::string{};
}

void answer(Responder& responder, const Status& status) {
  if (status) {
    responder.resolve(nullptr);
  } else {
    responder.reject(status.error().message);
  }
}

}  // namespace

// True means that the call was answered, not that it succeeded: the comma expressions below reject
// and then return true. The rejection texts carry the short name, such as "listen", not the full
// name that was matched.
bool run_platform_command(std::string_view command, const InvokeBody& body, PlatformCommandHost& host,
                          Responder& responder) {
  if (command == "plugin:event|listen") {
    auto event = read_event_name(body, "listen");
    if (!event) return responder.reject(event.error().message), true;
    auto handler = read_number_arg(body, "listen", "handler");
    if (!handler) return responder.reject(handler.error().message), true;
    host.listen(*event, *handler);
    // The answer is the page's own handler number, the same number that unlisten reads as
    // "eventId".
    responder.resolve(*handler);
    return true;
  }
  if (command == "plugin:event|unlisten") {
    auto event = read_event_name(body, "unlisten");
    if (!event) return responder.reject(event.error().message), true;
    auto handler = read_number_arg(body, "unlisten", "eventId");
    if (!handler) return responder.reject(handler.error().message), true;
    host.unlisten(*event, *handler);
    // The host's unlisten reports nothing back, so the call resolves whether or not the listener
    // was registered.
    responder.resolve(nullptr);
    return true;
  }
  if (command == "plugin:event|emit") {
    auto event = read_event_name(body, "emit");
    if (!event) return responder.reject(event.error().message), true;
    answer(responder, host.emit(*event, payload_text(body)));
    return true;
  }
  if (command == "plugin:event|emit_to") {
    // Read before the event, so when both are bad the rejection names the target.
    auto target = read_target(body, "emit_to");
    if (!target) return responder.reject(target.error().message), true;
    auto event = read_event_name(body, "emit_to");
    if (!event) return responder.reject(event.error().message), true;
    answer(responder, host.emit_to(*target, *event, payload_text(body)));
    return true;
  }
  if (command == "plugin:window|start_dragging") {
    answer(responder, host.start_dragging(optional_label(body)));
    return true;
  }
  if (command == "plugin:window|internal_toggle_maximize") {
    answer(responder, host.toggle_maximize(optional_label(body)));
    return true;
  }
  // The responder has not been touched on this path, so the caller can still answer.
  return false;
}

}  // namespace tembrel::platform::bridge
