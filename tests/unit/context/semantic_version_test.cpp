/*
 * Pins the grammar of the version parser with one table of accepted texts and their parts, and one
 * of refused texts.
 */
#include "context/semantic_version.hpp"

#include <gtest/gtest.h>

namespace tembrel::context {
namespace {

TEST(SemanticVersion, ParsesWhatTheStandardAllows) {
  struct Case {
    const char* text;
    SemanticVersion expected;
  };
  // The first number of one row is the largest 64-bit value. Build parts may have leading zeros,
  // as in "001", and "0alpha" passes because it is not purely numeric.
  const Case cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"18446744073709551615.0.1", {18446744073709551615ULL, 0, 1, "", ""}},
      {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
      {"1.2.3-0.3.7", {1, 2, 3, "0.3.7", ""}},
      {"1.2.3-x-y-z.--", {1, 2, 3, "x-y-z.--", ""}},
      {"1.2.3-0alpha", {1, 2, 3, "0alpha", ""}},
      {"1.2.3+001", {1, 2, 3, "", "001"}},
      {"1.2.3-rc.1+build.5-x", {1, 2, 3, "rc.1", "build.5-x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_semantic_version(c.text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(*parsed, c.expected);
  }
}

TEST(SemanticVersion, RejectsWhatTheStandardRejects) {
  // One above the 64-bit maximum is refused, as are "1.0.0-01" for its leading zero and texts with
  // surrounding spaces.
  const char* cases[] = {
      "",         "1",         "1.0",        "1.0.0.0",   "01.0.0",
      "1.00.0",   "1.0.01",    "a.b.c",      "1.0.x",     " 1.0.0",
      "1.0.0 ",   "-1.0.0",    "1.0.0-",     "1.0.0+",    "1.0.0-a..b",
      "1.0.0-01", "1.0.0-a_b", "1.0.0+a..b", "1.0.0+b+c", "18446744073709551616.0.0",
      "1..0",     "1.0.",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_semantic_version(text).has_value());
  }
}

}  // namespace
}  // namespace tembrel::context
