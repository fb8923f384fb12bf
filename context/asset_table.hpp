#pragma once
// The embedded pages: a constant perfect-hash map from asset key ("/chrome.html") to the page's
// Brotli-compressed bytes, made at build time from the front-end directory.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tembrel::context {

struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> bytes;  // Brotli
};

struct AssetDisplacement {
  std::uint32_t d1 = 0;
  std::uint32_t d2 = 0;
};

// The three constant parts borrow program data; the script-hash lists (for a content security
// policy) are empty as long as the configuration sets none.
struct AssetTable {
  std::uint64_t seed = 0;
  std::span<const AssetDisplacement> displacements;
  std::span<const AssetEntry> entries;
  std::vector<std::string> global_script_hashes;
  std::map<std::string, std::vector<std::string>, std::less<>> page_script_hashes;
};

// The stored bytes of `key`, or nothing when the table does not hold it.
std::optional<std::span<const std::uint8_t>> find_asset(const AssetTable& table, std::string_view key);

}  // namespace tembrel::context
