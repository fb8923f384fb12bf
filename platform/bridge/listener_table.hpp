#pragma once
// The page listeners of one web view: which event names its current page listens for, under
// the numbers that the page gave its handlers. Cleared whenever the web view commits a new
// page, since the handlers died with the old one.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tembrel::platform::bridge {

class ListenerTable {
 public:
  void listen(std::string_view event, std::uint64_t id);
  // False when that listener was not registered.
  bool unlisten(std::string_view event, std::uint64_t id);
  void clear() { by_event_.clear(); }

  // In the order they were registered.
  std::vector<std::uint64_t> listeners(std::string_view event) const;
  bool listens(std::string_view event) const { return by_event_.find(event) != by_event_.end(); }

 private:
  std::map<std::string, std::vector<std::uint64_t>, std::less<>> by_event_;  // never an empty list
};

}  // namespace tembrel::platform::bridge
