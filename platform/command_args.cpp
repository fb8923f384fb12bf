/*
 * Reads string arguments out of a command's body and words the rejection when one is missing or of
 * the wrong type. The reader goes from the outside in: the kind of body, then the member, then its
 * type, and each failure has its own text. Descriptions of wrong values include the value itself
 * for scalars, but only the kind for arrays and objects.
 */
#include "platform/command_args.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace tembrel::platform {
namespace {

std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

// Shortest text that reads back as the same number, never in exponent form, and always with a
// decimal point so that 2.0 is not mistaken for an integer.
std::string float_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Room for the longest fixed form: the largest doubles take about 310 characters and the
  // smallest fewer than 330.
  std::array<char, 400> buffer{};
  auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  using nlohmann::json;
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case json::value_t::string:
      // dump adds the quotes and escapes. Invalid UTF-8 is replaced, since by default it would
      // throw while the error text is being built.
      return "string " + value.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    case json::value_t::binary:
      return "byte array";
    case json::value_t::discarded:
      break;
  }
  return "unit value";
}

Result<std::string> read_string_arg(const InvokeBody& body, std::string_view command, std::string_view key) {
  // Must come before the std::get below, which throws when the body holds bytes.
  if (std::holds_alternative<std::vector<std::uint8_t>>(body)) {
    std::string reason = "command ";
    reason.append(command)
        .append(" expected a value for key ")
        .append(key)
        .append(" but the IPC call used a bytes payload");
    return fail(invalid_args(command, key, reason));
  }
  const auto& args = std::get<nlohmann::json>(body);
  // Arguments that are not an object have no members at all, so the key is missing.
  const auto member = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || member == args.end()) {
    std::string reason = "command ";
    reason.append(command).append(" missing required key ").append(key);
    return fail(invalid_args(command, key, reason));
  }
  // A member that is present but null is not missing: it ends here with "invalid type: null,
  // expected a string".
  if (!member->is_string()) {
    return fail(
        invalid_args(command, key, "invalid type: " + describe_json_value(*member) + ", expected a string"));
  }
  return member->get<std::string>();
}

}  // namespace tembrel::platform
