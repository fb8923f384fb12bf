#pragma once
// The snapshot of the tab list that leaves the shell: the "tabs-changed" event and the answer
// of get_tabs carry the same text.

#include <optional>
#include <string>

#include "platform/app.hpp"
#include "src/lib/shell_state.hpp"

namespace tembrel::shell {

inline constexpr std::string_view TABS_CHANGED_EVENT = "tabs-changed";

struct TabsPayload {
  TabList tabs;
  std::optional<std::string> active;
};

// Copied under the caller's lock; later changes of the state do not reach it.
TabsPayload snapshot_tabs(const ShellState& state);

// {"tabs":[{"label":…,"title":…},…],"active":…|null}, compact, appended to `out`.
platform::Status serialize_tabs_payload(const TabsPayload& payload, std::string& out);

// Sends the current list to every page that listens. Holds the state mutex from the snapshot
// until the emit has returned, so no later change can overtake this event. Failures are dropped.
void emit_tabs_changed(const platform::AppHandle& app);

}  // namespace tembrel::shell
