/*
 * Parses version text by cutting pieces off its right end: first all that follows the first "+",
 * then all that follows the first "-", and the rest must be exactly three numbers separated by
 * dots. Each label is checked as it is cut, before the numbers are looked at, and the first fault
 * found ends the parse with its message. The result owns copies of the labels, so it does not
 * depend on the caller's text afterwards.
 */
#include "context/semantic_version.hpp"

#include <limits>

namespace tembrel::context {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// True for empty text as well, so both callers turn an empty part away before they ask.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

std::expected<std::uint64_t, std::string> parse_number(std::string_view part, std::string_view what) {
  if (part.empty()) return std::unexpected("empty " + std::string(what) + " version");
  if (!all_digits(part)) return std::unexpected(std::string(what) + " version is not a number");
  // A lone "0" is allowed; "01" and "00" are not.
  if (part.size() > 1 && part.front() == '0')
    return std::unexpected(std::string(what) + " version has a leading zero");
  std::uint64_t value = 0;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  for (char c : part) {
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, because unsigned arithmetic would wrap silently. After
    // 1844674407370955161 a digit 5 still fits and gives the maximum, while for a digit 6 the
    // bound drops to 1844674407370955160 and the number is refused.
    if (value > (max - digit) / 10) return std::unexpected(std::string(what) + " version overflows 64 bits");
    value = value * 10 + digit;
  }
  return value;
}

// Dot-separated identifiers; numeric pre-release identifiers may not have leading zeros,
// build identifiers may.
std::expected<void, std::string> check_identifiers(std::string_view text, bool pre_release) {
  const std::string what = pre_release ? "pre-release" : "build metadata";
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view id = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    // Catches empty text, "a..b" and a trailing dot: after "a." the start equals the size, where
    // substr still yields an empty view.
    if (id.empty()) return std::unexpected("empty " + what + " identifier");
    for (char c : id)
      if (!is_identifier_char(c)) return std::unexpected("invalid character in " + what);
    // "rc.01" is refused here, while "0" and "01a" pass.
    if (pre_release && id.size() > 1 && id.front() == '0' && all_digits(id))
      return std::unexpected("numeric pre-release identifier has a leading zero");
    if (dot == std::string_view::npos) return {};
    start = dot + 1;
  }
}

}  // namespace

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  std::string_view rest = text;

  // Build metadata may itself hold "-", so it is split off first.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    version.build = std::string(rest.substr(plus + 1));
    if (auto ok = check_identifiers(version.build, false); !ok) return std::unexpected(ok.error());
    rest = rest.substr(0, plus);
  }
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(rest.substr(dash + 1));
    if (auto ok = check_identifiers(version.pre_release, true); !ok) return std::unexpected(ok.error());
    rest = rest.substr(0, dash);
  }

  const std::size_t dot1 = rest.find('.');
  const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || rest.find('.', dot2 + 1) != std::string_view::npos)
    return std::unexpected("expected MAJOR.MINOR.PATCH");

  auto major = parse_number(rest.substr(0, dot1), "major");
  if (!major) return std::unexpected(major.error());
  auto minor = parse_number(rest.substr(dot1 + 1, dot2 - dot1 - 1), "minor");
  if (!minor) return std::unexpected(minor.error());
  auto patch = parse_number(rest.substr(dot2 + 1), "patch");
  if (!patch) return std::unexpected(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace tembrel::context
