#pragma once
// Glob patterns over labels: literals, "?" (one character), "*" (any run), "**" (any run of
// whole path components), "[...]" and "[!...]" (classes of characters and inclusive ranges).
// Matching is case-sensitive and must use up the whole label.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tembrel::context {

struct CharRange {
  char32_t first = 0;
  char32_t last = 0;  // inclusive; a single character has first == last
  friend bool operator==(const CharRange&, const CharRange&) = default;
};

struct LiteralChar {
  char32_t c = 0;
  friend bool operator==(const LiteralChar&, const LiteralChar&) = default;
};
struct AnyChar {
  friend bool operator==(const AnyChar&, const AnyChar&) = default;
};
struct AnySequence {
  friend bool operator==(const AnySequence&, const AnySequence&) = default;
};
struct AnyRecursiveSequence {
  friend bool operator==(const AnyRecursiveSequence&, const AnyRecursiveSequence&) = default;
};
struct AnyWithin {
  std::vector<CharRange> members;
  friend bool operator==(const AnyWithin&, const AnyWithin&) = default;
};
struct AnyExcept {
  std::vector<CharRange> members;
  friend bool operator==(const AnyExcept&, const AnyExcept&) = default;
};

using PatternToken =
    std::variant<LiteralChar, AnyChar, AnySequence, AnyRecursiveSequence, AnyWithin, AnyExcept>;

struct LabelPattern {
  std::string source;
  std::vector<PatternToken> tokens;
  bool is_recursive = false;  // holds "**"
  bool has_wildcard = false;  // holds any token but a literal character
};

struct PatternError {
  std::string message;
  std::size_t position = 0;  // index of the character (code point) where compiling stopped
};

inline constexpr std::string_view kInvalidRangeMessage = "invalid range pattern";
inline constexpr std::string_view kRecursiveComponentMessage =
    "recursive wildcards must form a single path component";
inline constexpr std::string_view kWildcardRunMessage = "wildcards are either regular `*` or recursive `**`";
inline constexpr std::string_view kInvalidUtf8Message = "pattern is not valid UTF-8";

std::expected<LabelPattern, PatternError> compile_label_pattern(std::string_view source);

// A label that is not valid UTF-8 matches nothing.
bool matches(const LabelPattern& pattern, std::string_view label);

}  // namespace tembrel::context
