/*
 * Copies the tab state, turns the copy into JSON and sends it as an event; the get_tabs command
 * uses the first two steps alone.
 */
#include "src/lib/tabs_changed.hpp"

#include "src/lib/json_text.hpp"

namespace tembrel::shell {

TabsPayload snapshot_tabs(const ShellState& state) {
  return {clone_tab_list(state.tabs), state.active};
}

platform::Status serialize_tabs_payload(const TabsPayload& payload, std::string& out) {
  // array() makes an empty list read []; a default-constructed value would read null.
  auto tabs = nlohmann::ordered_json::array();
  for (const TabEntry& tab : payload.tabs) {
    nlohmann::ordered_json entry;
    entry["label"] = tab.label;
    entry["title"] = tab.title;
    tabs.push_back(std::move(entry));
  }
  nlohmann::ordered_json object;
  object["tabs"] = std::move(tabs);
  // Null only before the first tab: after the last one closes, the list is empty and active still
  // holds its label.
  object["active"] =
      payload.active ? nlohmann::ordered_json(*payload.active) : nlohmann::ordered_json(nullptr);
  return write_json_text(object, out);
}

void emit_tabs_changed(const platform::AppHandle& app) {
  with_shell_state(app, [&](const ShellState& state) {
    TabsPayload payload = snapshot_tabs(state);
    auto name = platform::EventName::make(TABS_CHANGED_EVENT);
    std::string text;
    if (name && serialize_tabs_payload(payload, text)) (void)app->emit(*name, text);
    drop_tab_list(std::move(payload.tabs));
  });
}

}  // namespace tembrel::shell
