#pragma once
// Semantic Versioning 2.0.0: MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD].

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tembrel::context {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // empty when there is none
  std::string build;        // empty when there is none

  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Rejects what the standard rejects: missing parts, leading zeros in numbers, empty or
// non-alphanumeric identifiers, and numbers that do not fit 64 bits. The error names the fault.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

}  // namespace tembrel::context
