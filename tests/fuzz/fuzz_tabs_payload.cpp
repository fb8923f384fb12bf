// Any titles and labels: the payload text reads back with a JSON parser to the same values, in the
// same member order, written compactly and with no escape beyond the ones JSON requires. Only text
// that is not UTF-8 may be refused, and it must be.

#include <fuzzer/FuzzedDataProvider.h>

#include <nlohmann/json.hpp>

#include "src/lib/tabs_changed.hpp"
#include "tests/fuzz/check.hpp"
#include "tests/fuzz/utf8.hpp"

namespace {

using nlohmann::ordered_json;
using tembrel::fuzz::decode_utf8;

bool is_hex_lower(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Walks the text once: outside strings nothing but JSON punctuation and literals, inside strings
// only the escapes that are needed, each in its short form where one exists.
void check_compact_and_minimal(const std::string& text) {
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!in_string) {
      FUZZ_REQUIRE(c != ' ' && c != '\t' && c != '\n' && c != '\r');
      if (c == '"') in_string = true;
      continue;
    }
    FUZZ_REQUIRE(c >= 0x20);
    if (c == '"') {
      in_string = false;
    } else if (c == '\\') {
      FUZZ_REQUIRE(i + 1 < text.size());
      const char e = text[++i];
      if (e == 'u') {
        FUZZ_REQUIRE(i + 4 < text.size());
        FUZZ_REQUIRE(text[i + 1] == '0' && text[i + 2] == '0');
        FUZZ_REQUIRE(is_hex_lower(text[i + 3]) && is_hex_lower(text[i + 4]));
        const int code = std::stoi(text.substr(i + 3, 2), nullptr, 16);
        FUZZ_REQUIRE(code < 0x20);
        // These five have their own short escapes.
        FUZZ_REQUIRE(code != 0x08 && code != 0x09 && code != 0x0A && code != 0x0C && code != 0x0D);
        i += 4;
      } else {
        FUZZ_REQUIRE(e == '"' || e == '\\' || e == 'b' || e == 't' || e == 'n' || e == 'f' || e == 'r');
      }
    }
  }
  FUZZ_REQUIRE(!in_string);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  tembrel::shell::TabsPayload payload;
  const auto count = input.ConsumeIntegralInRange<std::size_t>(0, 12);
  const bool has_active = input.ConsumeBool();
  for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    std::string label = input.ConsumeRandomLengthString(48);
    std::string title = input.ConsumeRandomLengthString(256);
    payload.tabs.push_back({std::move(label), std::move(title)});
  }
  if (has_active) payload.active = input.ConsumeRandomLengthString(48);

  bool all_utf8 = !payload.active || decode_utf8(*payload.active).has_value();
  for (const auto& tab : payload.tabs) {
    all_utf8 = all_utf8 && decode_utf8(tab.label).has_value() && decode_utf8(tab.title).has_value();
  }

  // The writer appends; what the buffer held before stays in front.
  std::string text = "#";
  const auto status = tembrel::shell::serialize_tabs_payload(payload, text);
  FUZZ_REQUIRE(status.has_value() == all_utf8);
  if (!status) {
    FUZZ_REQUIRE(!status.error().message.empty());
    return 0;
  }
  FUZZ_REQUIRE(text.front() == '#');
  text.erase(0, 1);

  check_compact_and_minimal(text);
  const ordered_json parsed = ordered_json::parse(text, nullptr, false);
  FUZZ_REQUIRE(!parsed.is_discarded() && parsed.is_object() && parsed.size() == 2);
  FUZZ_REQUIRE(parsed.begin().key() == "tabs" && std::next(parsed.begin()).key() == "active");

  const ordered_json& tabs = parsed["tabs"];
  FUZZ_REQUIRE(tabs.is_array() && tabs.size() == payload.tabs.size());
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    const ordered_json& entry = tabs[i];
    FUZZ_REQUIRE(entry.is_object() && entry.size() == 2);
    FUZZ_REQUIRE(entry.begin().key() == "label" && std::next(entry.begin()).key() == "title");
    FUZZ_REQUIRE(entry["label"].is_string() && entry["label"].get<std::string>() == payload.tabs[i].label);
    FUZZ_REQUIRE(entry["title"].is_string() && entry["title"].get<std::string>() == payload.tabs[i].title);
  }
  const ordered_json& active = parsed["active"];
  if (payload.active) {
    FUZZ_REQUIRE(active.is_string() && active.get<std::string>() == *payload.active);
  } else {
    FUZZ_REQUIRE(active.is_null());
  }
  return 0;
}
