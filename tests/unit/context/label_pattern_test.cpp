/*
 * Tests the pattern compiler and the matcher through tables of cases: a pattern is compiled to a
 * list of tokens, which is then matched against a whole label. Failed compiles are checked for
 * their message and position, successful ones for their tokens and two flags. Text is handled as
 * UTF-8 characters, not bytes, in matching and in error positions alike.
 */
#include "context/label_pattern.hpp"

#include <gtest/gtest.h>

namespace tembrel::context {
namespace {

TEST(LabelPattern, MatchesWholeLabels) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "mai", false},
      {"main", "mainx", false},
      {"main", "main-2", false},
      {"main", "tab-1", false},
      {"main", "", false},
      {"", "", true},
      {"", "x", false},
      {"tab-?", "tab-1", true},
      {"tab-?", "tab-12", false},
      {"tab-?", "tab-", false},
      {"tab-*", "tab-", true},
      {"tab-*", "tab-123", true},
      {"tab-*", "tabs-1", false},
      {"*-*", "tab-1", true},
      {"*", "", true},
      {"a*b*c", "abbbc", true},
      {"a*b*c", "acb", false},
      {"**", "a/b/c", true},
      {"**", "", true},
      {"**/c", "a/b/c", true},
      {"**/c", "c", true},
      {"**/c", "ab/xc", false},
      {"a/**", "a/b/c", true},
      {"a/**/c", "a/c", true},
      {"a/**/c", "a/x/y/c", true},
      {"a/**/c", "a/xc", false},
      {"tab-[0-9]", "tab-7", true},
      {"tab-[0-9]", "tab-x", false},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[!abc]x", "dx", true},
      {"[!abc]x", "ax", false},
      {"[!0-9]", "5", false},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[!]]", "a", true},
      {"[a-]", "-", true},
      {"[?*]", "*", true},
      {"[?*]", "a", false},
      {"ü?", "üx", true},
      {"?", "ü", true},
      {"[α-ω]", "λ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.label);
    auto pattern = compile_label_pattern(c.pattern);
    // The message is read only when the assertion fails, which matters because error() must not be
    // called on a result that holds a value.
    ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
    EXPECT_EQ(matches(*pattern, c.label), c.matches);
  }
}

TEST(LabelPattern, CompileErrorsCarryMessageAndPosition) {
  struct Case {
    const char* pattern;
    std::string_view message;
    std::size_t position;
  };
  // An unclosed class is reported at its opening bracket, and a run of asterisks at the third one.
  // For "**" with a bad neighbour, "a**" gives 1, where the run starts, and "**a" gives 2, the
  // character after it. "ü[" gives 1 although the first letter takes two bytes.
  const Case cases[] = {
      {"[", kInvalidRangeMessage, 0},           {"[]", kInvalidRangeMessage, 0},
      {"ab[!", kInvalidRangeMessage, 2},        {"[a-z", kInvalidRangeMessage, 0},
      {"a**", kRecursiveComponentMessage, 1},   {"**a", kRecursiveComponentMessage, 2},
      {"x/**y", kRecursiveComponentMessage, 4}, {"***", kWildcardRunMessage, 2},
      {"a/****", kWildcardRunMessage, 4},       {"ü[", kInvalidRangeMessage, 1},
      {"ab\xff", kInvalidUtf8Message, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    auto pattern = compile_label_pattern(c.pattern);
    ASSERT_FALSE(pattern.has_value());
    EXPECT_EQ(pattern.error().message, c.message);
    EXPECT_EQ(pattern.error().position, c.position);
  }
}

TEST(LabelPattern, TokensAndFlags) {
  auto classes = compile_label_pattern("?[!a-c]*[x]");
  ASSERT_TRUE(classes.has_value());
  // A single character in a class is stored as a range from itself to itself.
  EXPECT_EQ(classes->tokens, (std::vector<PatternToken>{AnyChar{}, AnyExcept{{{U'a', U'c'}}}, AnySequence{},
                                                        AnyWithin{{{U'x', U'x'}}}}));
  EXPECT_TRUE(classes->has_wildcard);
  EXPECT_FALSE(classes->is_recursive);

  // The separator after "**" belongs to it.
  auto recursive = compile_label_pattern("a/**/b");
  ASSERT_TRUE(recursive.has_value());
  EXPECT_EQ(recursive->tokens, (std::vector<PatternToken>{LiteralChar{U'a'}, LiteralChar{U'/'},
                                                          AnyRecursiveSequence{}, LiteralChar{U'b'}}));
  EXPECT_TRUE(recursive->is_recursive);
  EXPECT_TRUE(recursive->has_wildcard);
}

TEST(LabelPattern, LabelThatIsNotUtf8MatchesNothing) {
  auto pattern = compile_label_pattern("*");
  ASSERT_TRUE(pattern.has_value());
  // The pattern "*" matches even an empty label, so the refusal can only come from the encoding:
  // \xc3 opens a two-byte character that is cut off.
  EXPECT_FALSE(matches(*pattern, "tab\xc3"));
  EXPECT_FALSE(matches(*pattern, "\xed\xa0\x80"));  // a surrogate
}

}  // namespace
}  // namespace tembrel::context
