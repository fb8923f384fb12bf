/*
 * Compiles glob text into tokens and tests labels against them, working in code points rather than
 * bytes. Both entry points first call decode_utf8, so error positions and match positions count
 * characters. compile_label_pattern reads the pattern once from left to right and stops at the
 * first error. matches then carries the set of reachable label positions through the tokens, one
 * token at a time, without backtracking, and leaves the pattern unchanged.
 */
#include "context/label_pattern.hpp"

#include <algorithm>
#include <optional>

namespace tembrel::context {
namespace {

// When bad_at is set, chars holds only what came before the bad sequence, so both callers test
// bad_at first.
struct Decoded {
  std::vector<char32_t> chars;
  std::optional<std::size_t> bad_at;  // code-point index of the first byte that does not decode
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
Decoded decode_utf8(std::string_view text) {
  Decoded out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes. C0 80 decodes to 0, below the two-byte
    // minimum of 0x80, and is refused as overlong.
    char32_t min = 0;
    if (b0 < 0x80) {
      length = 1, c = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      length = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      length = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      length = 4, c = b0 & 0x07, min = 0x10000;
    } else {
      out.bad_at = out.chars.size();
      return out;
    }
    // A sequence cut short by the end of the text stops here, before the loop below would read
    // past it.
    if (i + length > text.size()) {
      out.bad_at = out.chars.size();
      return out;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) {
        out.bad_at = out.chars.size();
        return out;
      }
      c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.bad_at = out.chars.size();
      return out;
    }
    out.chars.push_back(c);
    i += length;
  }
  return out;
}

// The members between the brackets; "a-z" is a range when "-" stands between two members.
std::vector<CharRange> class_members(const std::vector<char32_t>& chars, std::size_t begin, std::size_t end) {
  std::vector<CharRange> members;
  for (std::size_t j = begin; j < end;) {
    // A hyphen needs a member on both sides, so in "a-" or "-a" it stands for itself. "a-c-e"
    // gives the range a to c, then "-" and "e" as single members.
    if (j + 2 < end && chars[j + 1] == U'-') {
      members.push_back({chars[j], chars[j + 2]});
      j += 3;
    } else {
      members.push_back({chars[j], chars[j]});
      j += 1;
    }
  }
  return members;
}

bool in_class(const std::vector<CharRange>& members, char32_t c) {
  return std::ranges::any_of(members, [c](const CharRange& r) { return r.first <= c && c <= r.last; });
}

bool matches_one(const PatternToken& token, char32_t c) {
  if (const auto* lit = std::get_if<LiteralChar>(&token)) return lit->c == c;
  if (std::holds_alternative<AnyChar>(token)) return true;
  if (const auto* within = std::get_if<AnyWithin>(&token)) return in_class(within->members, c);
  if (const auto* except = std::get_if<AnyExcept>(&token)) return !in_class(except->members, c);
  // The two sequence tokens end up here; matches handles them itself because they can take any
  // number of characters.
  return false;
}

std::unexpected<PatternError> error(std::string_view message, std::size_t position) {
  return std::unexpected(PatternError{std::string(message), position});
}

}  // namespace

std::expected<LabelPattern, PatternError> compile_label_pattern(std::string_view source) {
  const Decoded decoded = decode_utf8(source);
  if (decoded.bad_at) return error(kInvalidUtf8Message, *decoded.bad_at);
  const std::vector<char32_t>& chars = decoded.chars;
  const std::size_t n = chars.size();

  LabelPattern pattern;
  pattern.source = std::string(source);
  std::size_t i = 0;
  while (i < n) {
    const char32_t c = chars[i];
    if (c == U'?') {
      pattern.tokens.emplace_back(AnyChar{});
      ++i;
    } else if (c == U'*') {
      const std::size_t start = i;
      while (i < n && chars[i] == U'*') ++i;
      const std::size_t run = i - start;
      // In "a***" the run starts at 1, so the error points at 3, the third star.
      if (run > 2) return error(kWildcardRunMessage, start + 2);
      if (run == 1) {
        pattern.tokens.emplace_back(AnySequence{});
      } else {
        // Both sides of "**" must be a separator or an end of the pattern: "a**" fails at position
        // 1 and "**a" at position 2.
        if (start > 0 && chars[start - 1] != U'/') return error(kRecursiveComponentMessage, start);
        if (i < n) {
          if (chars[i] != U'/') return error(kRecursiveComponentMessage, i);
          ++i;  // the separator belongs to the recursive wildcard
        }
        pattern.tokens.emplace_back(AnyRecursiveSequence{});
        pattern.is_recursive = true;
      }
    } else if (c == U'[') {
      const bool negated = i + 1 < n && chars[i + 1] == U'!';
      const std::size_t first = i + (negated ? 2 : 1);
      // The first member may itself be "]", so the closing bracket is looked for after it.
      if (first >= n) return error(kInvalidRangeMessage, i);
      // first is below n here, so the search start is at most the end iterator. "[]]" is a class
      // holding "]", while "[]" finds no closing bracket and fails at its opening one.
      const auto close = std::find(chars.begin() + static_cast<std::ptrdiff_t>(first) + 1, chars.end(), U']');
      if (close == chars.end()) return error(kInvalidRangeMessage, i);
      const auto end = static_cast<std::size_t>(close - chars.begin());
      std::vector<CharRange> members = class_members(chars, first, end);
      if (negated)
        pattern.tokens.emplace_back(AnyExcept{std::move(members)});
      else
        pattern.tokens.emplace_back(AnyWithin{std::move(members)});
      i = end + 1;
    } else {
      pattern.tokens.emplace_back(LiteralChar{c});
      ++i;
    }
  }
  pattern.has_wildcard = std::ranges::any_of(
      pattern.tokens, [](const PatternToken& t) { return !std::holds_alternative<LiteralChar>(t); });
  return pattern;
}

bool matches(const LabelPattern& pattern, std::string_view label) {
  const Decoded decoded = decode_utf8(label);
  if (decoded.bad_at) return false;
  const std::vector<char32_t>& chars = decoded.chars;
  const std::size_t n = chars.size();

  // reach[p]: the tokens so far can consume exactly the first p characters. One pass per token
  // keeps the cost bounded however many wildcards the pattern holds.
  std::vector<bool> reach(n + 1, false);
  reach[0] = true;
  for (std::size_t t = 0; t < pattern.tokens.size(); ++t) {
    const PatternToken& token = pattern.tokens[t];
    std::vector<bool> next(n + 1, false);
    bool any = false;
    if (std::holds_alternative<AnySequence>(token)) {
      // The earliest reachable position covers the later ones: from positions 1 and 3 in a label
      // of four characters, "*" reaches 1 to 4. The run may also cross "/".
      const auto first = std::ranges::find(reach, true);
      std::fill(next.begin() + (first - reach.begin()), next.end(), true);
      any = first != reach.end();
    } else if (std::holds_alternative<AnyRecursiveSequence>(token)) {
      const bool last = t + 1 == pattern.tokens.size();
      for (std::size_t p = 0; p <= n; ++p) {
        if (!reach[p]) continue;
        any = true;
        if (last) {
          // A closing "**" takes the whole rest, even an empty one, without needing a separator at
          // the end.
          next[n] = true;
          break;
        }
        // Zero or more whole components: the run taken ends just after a separator.
        next[p] = true;
        for (std::size_t q = p + 1; q <= n; ++q)
          if (chars[q - 1] == U'/') next[q] = true;
      }
    } else {
      for (std::size_t p = 0; p < n; ++p)
        if (reach[p] && matches_one(token, chars[p])) next[p + 1] = any = true;
    }
    if (!any) return false;
    reach = std::move(next);
  }
  // Only a full match counts. A pattern without tokens keeps just position 0 and so matches only
  // the empty label.
  return reach[n];
}

}  // namespace tembrel::context
