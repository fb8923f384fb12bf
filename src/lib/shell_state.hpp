#pragma once
// The tab shell's only state: the open tabs, the active label and the label counter, kept in the
// platform's state registry behind one mutex.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.hpp"

namespace tembrel::shell {

struct TabEntry {
  std::string label;
  std::string title;
  bool operator==(const TabEntry&) const = default;
};
using TabList = std::vector<TabEntry>;

struct ShellState {
  TabList tabs;                       // creation order; new tabs at the end
  std::optional<std::string> active;  // none until the first tab; kept after the last one closes
  std::uint64_t tab_counter = 0;      // labels handed out so far, failed creations included
};

// What the registry holds. Locked only on the main thread, one read or one change at a time,
// and never while something that takes it again is called.
struct SharedShellState {
  std::mutex mutex;
  ShellState state;
};

// Registers the initial state; done once by the program entry before the application is built.
void manage_shell_state(platform::StateRegistry& registry);

// The registered state; a missing one is fatal.
SharedShellState& shared_shell_state(const platform::AppHandle& app);

// Runs `change` on the state with the mutex held for exactly that call.
template <class F>
auto with_shell_state(const platform::AppHandle& app, F&& change) {
  SharedShellState& shared = shared_shell_state(app);
  std::lock_guard lock(shared.mutex);
  return change(shared.state);
}

std::optional<std::string> active_tab_label(const platform::AppHandle& app);

TabList clone_tab_list(const TabList& tabs);
void drop_tab_list(TabList&& tabs);

}  // namespace tembrel::shell
