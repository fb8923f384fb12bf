/*
 * Keeps the recorded tab list and the window's child web views in step. Creating reserves a label,
 * adds the web view and then records it as active; switching hides the old view and shows the new
 * one; closing removes the entry first, then closes the view and either switches or hides the
 * window. State is read and changed in short locked steps, and the mutex is free again before the
 * event is sent, because sending takes it too. Failures to show, hide, focus or close a view are
 * dropped.
 */
#include "src/lib/tab_operations.hpp"

#include <algorithm>

#include "src/lib/console_url.hpp"
#include "src/lib/shell_state.hpp"
#include "src/lib/tab_geometry.hpp"
#include "src/lib/tab_page_handlers.hpp"
#include "src/lib/tabs_changed.hpp"

namespace tembrel::shell {
namespace {

using platform::AppHandle;

bool has_tab(const ShellState& state, std::string_view label) {
  return std::ranges::any_of(state.tabs, [&](const TabEntry& tab) { return tab.label == label; });
}

// Called with the state mutex held: creating and switching hide the old tab in the same step
// that records the new one, so no other change can come between.
void hide_previous_tab(const AppHandle& app, const ShellState& state, std::string_view next) {
  // Reads the old label from `state.active`, so it has to run before the new one is stored there.
  // A label whose web view is gone, as after the last tab closed, is skipped.
  if (!state.active || *state.active == next) return;
  if (auto previous = app->get_webview(*state.active)) (void)previous->hide();
}

platform::WebViewBuilder tab_webview(const AppHandle& app, std::string label, platform::Url url) {
  platform::WebViewBuilder builder;
  builder.label = std::move(label);
  builder.url = std::move(url);
  // The handlers outlive this call, so each captures its own copy of the handle, not the
  // reference.
  builder.on_navigation = [app](const platform::Url& target) { return handle_tab_navigation(app, target); };
  builder.on_new_window = [app](const platform::Url& target, platform::NewWindowFeatures features) {
    return handle_tab_new_window(app, target, std::move(features));
  };
  builder.on_page_load = [app](const std::shared_ptr<platform::WebView>& webview,
                               const platform::PageLoadEvent& event) {
    handle_tab_page_load(app, webview, event);
  };
  return builder;
}

}  // namespace

std::shared_ptr<platform::Window> main_window(const AppHandle& app) {
  return app->get_window(MAIN_WINDOW_LABEL);
}

std::optional<platform::LogicalSize> main_window_logical_size(const AppHandle& app) {
  auto window = main_window(app);
  if (!window) return std::nullopt;
  auto size = window->inner_size();
  if (!size) return std::nullopt;
  // A 2560x1600 window at scale 2.0 gives 1280x800, from which create_tab derives a 1280x760 tab.
  const double scale = window->scale_factor().value_or(1.0);
  return platform::LogicalSize{size->width / scale, size->height / scale};
}

platform::Result<std::string> create_tab(const AppHandle& app, std::optional<platform::Url> url) {
  auto window = main_window(app);
  if (!window) return platform::fail("window not found");

  const auto window_size = main_window_logical_size(app);
  const platform::LogicalSize size = window_size ? tab_size_for_window(*window_size) : FALLBACK_TAB_SIZE;

  // The number is used up before the web view exists, so a failed creation never hands its
  // label out again.
  const std::string label = with_shell_state(app, [](ShellState& state) {
    ++state.tab_counter;
    return "tab-" + std::to_string(state.tab_counter);
  });

  auto webview =
      window->add_child(tab_webview(app, label, url ? *std::move(url) : console_url()), TAB_POSITION, size);
  if (!webview) return std::unexpected(std::move(webview).error());

  (void)(*webview)->hide();
  with_shell_state(app, [&](ShellState& state) {
    hide_previous_tab(app, state, label);
    state.tabs.push_back({label, std::string(TAB_TITLE)});
    state.active = label;
  });
  // No focus call: the web view takes the focus when it is created.
  (void)(*webview)->show();
  emit_tabs_changed(app);
  return label;
}

void switch_tab(const AppHandle& app, std::string_view label) {
  if (!with_shell_state(app, [&](const ShellState& state) { return has_tab(state, label); })) return;
  with_shell_state(app, [&](const ShellState& state) { hide_previous_tab(app, state, label); });
  // Switching to the tab already active hides nothing, yet shows and focuses it again and sends
  // the event.
  if (auto webview = app->get_webview(label)) {
    (void)webview->show();
    (void)webview->set_focus();
  }
  with_shell_state(app, [&](ShellState& state) { state.active = std::string(label); });
  emit_tabs_changed(app);
}

void close_tab(const AppHandle& app, std::string_view label) {
  struct Removal {
    bool found = false;
    std::optional<std::string> successor;
  };
  // `label` is compared again after the erase, so it must not view a string inside the list.
  const Removal removal = with_shell_state(app, [&](ShellState& state) -> Removal {
    auto it = std::ranges::find_if(state.tabs, [&](const TabEntry& tab) { return tab.label == label; });
    if (it == state.tabs.end()) return {};
    const auto index = static_cast<std::size_t>(it - state.tabs.begin());
    state.tabs.erase(it);
    // With tabs A, B, C and B active, closing B has index 1 and left 2, so min(1, 1) picks C;
    // closing an active C has index 2, and min(2, 1) picks B.
    const std::size_t left = state.tabs.size();
    if (left == 0 || !state.active) return {true, std::nullopt};
    // Closing the active tab shows the one that followed it, or the new last one.
    if (*state.active == label) return {true, state.tabs[std::min(index, left - 1)].label};
    return {true, state.active};
  });
  if (!removal.found) return;

  if (auto webview = app->get_webview(label)) (void)webview->close();
  if (removal.successor) {
    // Also runs when an inactive tab was closed, which shows and focuses the active one again.
    switch_tab(app, *removal.successor);
  } else if (auto window = main_window(app)) {
    (void)window->hide();
  }
  emit_tabs_changed(app);
}

void reload_active_tab(const AppHandle& app) {
  const auto label = active_tab_label(app);
  if (!label) return;
  if (auto webview = app->get_webview(*label)) (void)webview->eval(RELOAD_SCRIPT);
}

}  // namespace tembrel::shell
