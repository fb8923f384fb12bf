/*
 * Registers and finds the mutex-guarded tab state, and copies or frees tab lists for the snapshots
 * sent to pages.
 */
#include "src/lib/shell_state.hpp"

#include <memory>

namespace tembrel::shell {

void manage_shell_state(platform::StateRegistry& registry) {
  registry.manage(std::make_unique<SharedShellState>());
}

SharedShellState& shared_shell_state(const platform::AppHandle& app) {
  return app->state().get<SharedShellState>();
}

std::optional<std::string> active_tab_label(const platform::AppHandle& app) {
  return with_shell_state(app, [](const ShellState& state) { return state.active; });
}

TabList clone_tab_list(const TabList& tabs) {
  TabList copy;
  copy.reserve(tabs.size());
  copy.insert(copy.end(), tabs.begin(), tabs.end());
  return copy;
}

void drop_tab_list(TabList&& tabs) {
  // Swapping with an empty temporary frees the storage here; clear() would leave the capacity with
  // the caller's vector.
  TabList().swap(tabs);
}

}  // namespace tembrel::shell
