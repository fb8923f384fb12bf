#pragma once
// The hash of the asset table's perfect-hash map. The build-time generator and the run-time
// lookup both use this one definition, so a table always finds its own keys.

#include <cstdint>
#include <string_view>

namespace tembrel::context {

struct AssetHash {
  std::uint32_t bucket = 0;  // selects the displacement pair
  std::uint32_t f1 = 0;
  std::uint32_t f2 = 0;
};

constexpr std::uint64_t seeded_hash64(std::string_view key, std::uint64_t seed) {
  // FNV-1a over the bytes, started from the seed, then a full avalanche so that every bit of
  // the result depends on every byte.
  std::uint64_t h = 0xcbf29ce484222325ULL ^ seed;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

constexpr AssetHash asset_hash(std::string_view key, std::uint64_t seed) {
  const std::uint64_t h1 = seeded_hash64(key, seed);
  const std::uint64_t h2 = seeded_hash64(key, seed ^ 0x9e3779b97f4a7c15ULL);
  return {static_cast<std::uint32_t>(h1 >> 32), static_cast<std::uint32_t>(h1),
          static_cast<std::uint32_t>(h2)};
}

// The entry a displacement pair sends a key to. Cannot overflow: f1 * d1 plus two 32-bit values
// fits 64 bits.
constexpr std::uint64_t displaced_index(const AssetHash& hash, std::uint32_t d1, std::uint32_t d2,
                                        std::uint64_t entry_count) {
  return (std::uint64_t{d2} + std::uint64_t{hash.f1} * d1 + hash.f2) % entry_count;
}

}  // namespace tembrel::context
