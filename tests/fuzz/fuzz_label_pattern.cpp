// Any pattern text and labels: compiling either gives a pattern whose flags agree with its tokens
// or one of the known errors at a position inside the text; matching agrees with a plain
// backtracking matcher written here from the pattern rules, and never crashes or runs away.

#include <fuzzer/FuzzedDataProvider.h>

#include <map>

#include "context/label_pattern.hpp"
#include "tests/fuzz/check.hpp"
#include "tests/fuzz/utf8.hpp"

namespace {

using namespace tembrel::context;

bool in_members(const std::vector<CharRange>& members, char32_t c) {
  for (const CharRange& r : members)
    if (r.first <= c && c <= r.last) return true;
  return false;
}

// Top-down, with a memo so that runs of "*" stay polynomial.
struct ReferenceMatcher {
  const std::vector<PatternToken>& tokens;
  const std::vector<char32_t>& label;
  std::map<std::pair<std::size_t, std::size_t>, bool> memo;

  bool at(std::size_t t, std::size_t p) {
    if (t == tokens.size()) return p == label.size();
    const auto found = memo.find({t, p});
    if (found != memo.end()) return found->second;
    bool result = false;
    const PatternToken& token = tokens[t];
    if (std::holds_alternative<AnySequence>(token)) {
      for (std::size_t q = p; q <= label.size() && !result; ++q) result = at(t + 1, q);
    } else if (std::holds_alternative<AnyRecursiveSequence>(token)) {
      if (t + 1 == tokens.size()) {
        result = true;  // at the end it takes whatever is left
      } else {
        // Nothing, or whole components: the run taken ends right after a "/".
        result = at(t + 1, p);
        for (std::size_t q = p + 1; q <= label.size() && !result; ++q)
          if (label[q - 1] == U'/') result = at(t + 1, q);
      }
    } else if (p < label.size()) {
      const char32_t c = label[p];
      bool one = false;
      if (const auto* literal = std::get_if<LiteralChar>(&token))
        one = literal->c == c;
      else if (std::holds_alternative<AnyChar>(token))
        one = true;
      else if (const auto* within = std::get_if<AnyWithin>(&token))
        one = in_members(within->members, c);
      else if (const auto* except = std::get_if<AnyExcept>(&token))
        one = !in_members(except->members, c);
      result = one && at(t + 1, p + 1);
    }
    memo[{t, p}] = result;
    return result;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string source = input.ConsumeRandomLengthString(64);
  std::vector<std::string> labels;
  while (labels.size() < 4 && input.remaining_bytes() > 0)
    labels.push_back(input.ConsumeRandomLengthString(96));

  const auto source_chars = tembrel::fuzz::decode_utf8(source);
  const auto compiled = compile_label_pattern(source);
  if (!compiled) {
    const PatternError& error = compiled.error();
    if (!source_chars) {
      FUZZ_REQUIRE(error.message == kInvalidUtf8Message);
      return 0;
    }
    FUZZ_REQUIRE(error.message == kInvalidRangeMessage || error.message == kRecursiveComponentMessage ||
                 error.message == kWildcardRunMessage);
    FUZZ_REQUIRE(error.position < source_chars->size());
    const char32_t at = (*source_chars)[error.position];
    if (error.message == kInvalidRangeMessage) FUZZ_REQUIRE(at == U'[');
    if (error.message == kWildcardRunMessage) FUZZ_REQUIRE(at == U'*');
    return 0;
  }
  FUZZ_REQUIRE(source_chars.has_value());

  const LabelPattern& pattern = *compiled;
  FUZZ_REQUIRE(pattern.source == source);
  bool literal_only = true;
  bool recursive = false;
  for (const PatternToken& token : pattern.tokens) {
    literal_only = literal_only && std::holds_alternative<LiteralChar>(token);
    recursive = recursive || std::holds_alternative<AnyRecursiveSequence>(token);
  }
  FUZZ_REQUIRE(pattern.has_wildcard == !literal_only);
  FUZZ_REQUIRE(pattern.is_recursive == recursive);
  const bool has_special = source.find_first_of("?*[") != std::string::npos;
  FUZZ_REQUIRE(literal_only == !has_special);
  if (literal_only) FUZZ_REQUIRE(pattern.tokens.size() == source_chars->size());

  // A pattern always matches its own text when that text holds no wildcard.
  labels.push_back(source);
  for (const std::string& label : labels) {
    const bool matched = matches(pattern, label);
    const auto label_chars = tembrel::fuzz::decode_utf8(label);
    if (!label_chars) {
      FUZZ_REQUIRE(!matched);
      continue;
    }
    ReferenceMatcher reference{pattern.tokens, *label_chars, {}};
    FUZZ_REQUIRE(matched == reference.at(0, 0));
    if (literal_only) FUZZ_REQUIRE(matched == (label == source));
  }
  return 0;
}
