/*
 * Checks how a command's string argument is read from its call body, and the wording of the error
 * when that fails. read_string_arg yields the string or an error whose message is compared in
 * full, so a change to any word of it fails here. describe_json_value, tested last, words a JSON
 * value in the same style as those messages.
 */
#include "platform/command_args.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform {
namespace {

using nlohmann::json;

TEST(CommandArgs, ReadsTheStringMemberAndIgnoresTheRest) {
  auto label = read_string_arg(json{{"label", "tab-2"}, {"other", 1}}, "switch_tab", "label");
  ASSERT_TRUE(label);
  EXPECT_EQ(*label, "tab-2");
  // An empty string is a value, not a missing one. The fallback x would appear if the read had
  // failed, so the empty result proves that it succeeded.
  EXPECT_EQ(read_string_arg(json{{"label", ""}}, "close_tab", "label").value_or("x"), "");
}

TEST(CommandArgs, RejectionTextsNameTheKeyTheCommandAndTheReason) {
  const std::string prefix = "invalid args `label` for command `switch_tab`: ";
  const std::string missing = prefix + "command switch_tab missing required key label";
  // Keys are matched by exact case, so Label counts as missing. A body that is null or no object
  // also lacks the key, while a null under the key is a value of the wrong type. A bytes body gets
  // its own text even when it is empty.
  const std::pair<InvokeBody, std::string> cases[] = {
      {json::object(), missing},
      {json{{"Label", "tab-1"}}, missing},
      {json(nullptr), missing},  // not an object: no member at all
      {json::array({"tab-1"}), missing},
      {json("tab-1"), missing},
      {json(7), missing},
      {json{{"label", nullptr}}, prefix + "invalid type: null, expected a string"},
      {json{{"label", true}}, prefix + "invalid type: boolean `true`, expected a string"},
      {json{{"label", 5}}, prefix + "invalid type: integer `5`, expected a string"},
      {json{{"label", -5}}, prefix + "invalid type: integer `-5`, expected a string"},
      {json{{"label", 1.5}}, prefix + "invalid type: floating point `1.5`, expected a string"},
      {json{{"label", json::array()}}, prefix + "invalid type: sequence, expected a string"},
      {json{{"label", json::object()}}, prefix + "invalid type: map, expected a string"},
      {std::vector<std::uint8_t>{},
       prefix + "command switch_tab expected a value for key label but the IPC call used "
                "a bytes payload"},
  };
  for (const auto& [body, text] : cases) {
    auto read = read_string_arg(body, "switch_tab", "label");
    // The error may be read only when the read failed, so a success ends the test here and prints
    // the text that was expected.
    ASSERT_FALSE(read) << text;
    EXPECT_EQ(read.error().message, text);
  }
}

TEST(CommandArgs, DescribesNumbersAsAReaderWould) {
  // The integers are the largest unsigned and the smallest signed 64-bit values, so neither may
  // pass through the other type or a double. The smallest is written as a subtraction because its
  // digits alone do not fit a long long. Floating values keep a decimal part, 2.0 and not 2, and
  // 1e21 is written out without an exponent. Quotes inside a string are escaped.
  const std::pair<json, const char*> cases[] = {
      {json(false), "boolean `false`"},
      {json(18446744073709551615ull), "integer `18446744073709551615`"},
      {json(-9223372036854775807ll - 1), "integer `-9223372036854775808`"},
      {json(2.0), "floating point `2.0`"},
      {json(-0.25), "floating point `-0.25`"},
      {json(1e21), "floating point `1000000000000000000000.0`"},
      {json("a\"b"), R"(string "a\"b")"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(describe_json_value(value), text);
}

}  // namespace
}  // namespace tembrel::platform
