/*
 * Keeps the handler numbers of each event name in order of registration, without duplicates. A
 * name stays in the map only while it has a number: listen adds the two together and unlisten
 * drops the name with its last number, so listens() can answer from the key alone.
 */
#include "platform/bridge/listener_table.hpp"

#include <algorithm>

namespace tembrel::platform::bridge {

void ListenerTable::listen(std::string_view event, std::uint64_t id) {
  auto it = by_event_.find(event);
  if (it == by_event_.end()) it = by_event_.emplace(std::string(event), std::vector<std::uint64_t>{}).first;
  // A page that registers the same handler number twice still gets one call per event.
  if (std::ranges::find(it->second, id) == it->second.end()) it->second.push_back(id);
}

bool ListenerTable::unlisten(std::string_view event, std::uint64_t id) {
  auto it = by_event_.find(event);
  if (it == by_event_.end()) return false;
  auto found = std::ranges::find(it->second, id);
  if (found == it->second.end()) return false;
  it->second.erase(found);
  if (it->second.empty()) by_event_.erase(it);
  return true;
}

// Returns a copy, which later changes to the table do not touch.
std::vector<std::uint64_t> ListenerTable::listeners(std::string_view event) const {
  auto it = by_event_.find(event);
  return it == by_event_.end() ? std::vector<std::uint64_t>{} : it->second;
}

}  // namespace tembrel::platform::bridge
