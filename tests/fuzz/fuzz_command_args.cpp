// Any arguments a page can send, JSON or bytes: reading a string argument either yields exactly the
// member's text or refuses with the full rejection text, whose reason names what was found. The
// rejection text must itself be valid for a JSON string, since it is sent back to the page as one.

#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/command_args.hpp"
#include "tests/fuzz/check.hpp"
#include "tests/fuzz/utf8.hpp"

namespace {

using nlohmann::json;
using tembrel::platform::describe_json_value;

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The number between the backticks reads back as the value that was described.
void check_number_text(const json& value, std::string_view text) {
  FUZZ_REQUIRE(text.size() >= 2 && text.back() == '`');
  const std::string_view number = text.substr(0, text.size() - 1);
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isnan(d) || std::isinf(d)) return;
    FUZZ_REQUIRE(number.find('.') != std::string_view::npos);
    FUZZ_REQUIRE(number.find_first_of("eE") == std::string_view::npos);
    // libc++ has no floating-point from_chars yet; strtod reads the "C" locale's form.
    const std::string owned(number);
    char* end = nullptr;
    const double back = std::strtod(owned.c_str(), &end);
    FUZZ_REQUIRE(end == owned.c_str() + owned.size() && back == d);
  } else if (value.is_number_unsigned()) {
    std::uint64_t back = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), back);
    FUZZ_REQUIRE(ec == std::errc() && end == number.data() + number.size() &&
                 back == value.get<std::uint64_t>());
  } else {
    std::int64_t back = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), back);
    FUZZ_REQUIRE(ec == std::errc() && end == number.data() + number.size() &&
                 back == value.get<std::int64_t>());
  }
}

void check_description(const json& value, std::string_view text) {
  switch (value.type()) {
    case json::value_t::null:
      FUZZ_REQUIRE(text == "null");
      break;
    case json::value_t::boolean:
      FUZZ_REQUIRE(text == (value.get<bool>() ? "boolean `true`" : "boolean `false`"));
      break;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      FUZZ_REQUIRE(starts_with(text, "integer `"));
      check_number_text(value, text.substr(9));
      break;
    case json::value_t::number_float:
      FUZZ_REQUIRE(starts_with(text, "floating point `"));
      check_number_text(value, text.substr(16));
      break;
    case json::value_t::string: {
      FUZZ_REQUIRE(starts_with(text, "string \""));
      // Quoted as JSON, so a valid text reads back as itself.
      const json quoted = json::parse(text.substr(7), nullptr, false);
      FUZZ_REQUIRE(quoted.is_string());
      if (tembrel::fuzz::decode_utf8(value.get_ref<const std::string&>())) FUZZ_REQUIRE(quoted == value);
      break;
    }
    case json::value_t::array:
      FUZZ_REQUIRE(text == "sequence");
      break;
    case json::value_t::object:
      FUZZ_REQUIRE(text == "map");
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string command = input.ConsumeRandomLengthString(32);
  const std::string key = input.ConsumeRandomLengthString(16);
  const bool as_bytes = input.ConsumeBool();
  const std::string rest = input.ConsumeRemainingBytesAsString();

  tembrel::platform::InvokeBody body;
  if (as_bytes) {
    body = std::vector<std::uint8_t>(rest.begin(), rest.end());
  } else {
    json parsed = json::parse(rest, nullptr, false);
    // Text that is no JSON still makes a useful argument: a string of any bytes under the key.
    body = parsed.is_discarded() ? json::object({{key, rest}}) : std::move(parsed);
  }

  const auto result = tembrel::platform::read_string_arg(body, command, key);
  const json* args = std::get_if<json>(&body);
  const bool readable = args && args->is_object() && args->contains(key) && (*args)[key].is_string();
  FUZZ_REQUIRE(result.has_value() == readable);
  if (result) {
    FUZZ_REQUIRE(*result == (*args)[key].get<std::string>());
    return 0;
  }

  const std::string& message = result.error().message;
  const std::string head = "invalid args `" + key + "` for command `" + command + "`: ";
  FUZZ_REQUIRE(starts_with(message, head));
  const std::string_view reason = std::string_view(message).substr(head.size());
  if (!args) {
    FUZZ_REQUIRE(reason == "command " + command + " expected a value for key " + key +
                               " but the IPC call used a bytes payload");
  } else if (!args->is_object() || !args->contains(key)) {
    FUZZ_REQUIRE(reason == "command " + command + " missing required key " + key);
  } else {
    FUZZ_REQUIRE(starts_with(reason, "invalid type: "));
    const std::string_view expected = ", expected a string";
    FUZZ_REQUIRE(reason.size() > expected.size() && reason.ends_with(expected));
    const std::string_view found = reason.substr(14, reason.size() - 14 - expected.size());
    check_description((*args)[key], found);
  }

  // Command names and keys reach the bridge as JSON strings, so they are UTF-8; the rest of the
  // text must keep it so, or turning the rejection into a JSON string would throw.
  if (tembrel::fuzz::decode_utf8(command) && tembrel::fuzz::decode_utf8(key)) {
    FUZZ_REQUIRE(tembrel::fuzz::decode_utf8(message).has_value());
    (void)json(message).dump();
  }
  return 0;
}
