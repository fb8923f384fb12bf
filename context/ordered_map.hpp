#pragma once
// The ordered maps of the permission data walk in byte order of their keys (std::string compares
// as unsigned bytes, and a prefix sorts first). A repeated key replaces the stored value and hands
// the displaced one back; the map keeps the key text it already holds.

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tembrel::context {

template <class V>
using OrderedMap = std::map<std::string, V, std::less<>>;

template <class K, class V>
std::optional<V> insert_replacing(std::map<K, V, std::less<>>& map, K key, V value) {
  auto it = map.find(key);
  if (it == map.end()) {
    map.emplace(std::move(key), std::move(value));
    return std::nullopt;
  }
  return std::exchange(it->second, std::move(value));
}

}  // namespace tembrel::context
