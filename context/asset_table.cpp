#include "context/asset_table.hpp"

#include "context/asset_hash.hpp"

namespace tembrel::context {

std::optional<std::span<const std::uint8_t>> find_asset(const AssetTable& table, std::string_view key) {
  if (table.entries.empty() || table.displacements.empty()) return std::nullopt;
  const AssetHash hash = asset_hash(key, table.seed);
  const AssetDisplacement& pair = table.displacements[hash.bucket % table.displacements.size()];
  const AssetEntry& entry = table.entries[displaced_index(hash, pair.d1, pair.d2, table.entries.size())];
  // Every key lands on some entry; only the entry's own key finds it.
  if (entry.key != key) return std::nullopt;
  return entry.bytes;
}

}  // namespace tembrel::context
