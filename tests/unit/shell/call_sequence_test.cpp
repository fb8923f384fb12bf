// The whole sequence of platform calls of each tab operation and window handler, with whether
// the state lock was held and which tab was active at each call. Order is what keeps the
// window from flashing the wrong tab: a new tab is hidden until it is recorded, a switch shows
// before it focuses and records, a close closes before anything else is shown.

#include <functional>

#include "src/lib/event_handlers.hpp"
#include "src/lib/tab_operations.hpp"
#include "tests/unit/shell/shell_fixture.hpp"

namespace tembrel::shell {
namespace {

using Double = std::shared_ptr<testing::RecordingApp>;

// Geometry is part of what a call says; payloads are checked by the tests of the event.
bool shows_detail(const std::string& op) {
  return op == "add_child" || op == "set_position" || op == "set_size";
}

struct Case {
  const char* name;
  std::function<void(const Double&)> setup;
  std::function<void(const Double&)> run;
  std::vector<std::string> calls;
};

void open_tabs(const Double& app, int count) {
  for (int i = 0; i < count; ++i) ASSERT_TRUE(create_tab(app));
}

TEST(CallSequence, OfEveryOperation) {
  const Case cases[] = {
      {"create a second tab",
       [](const Double& app) { open_tabs(app, 1); },
       [](const Double& app) { ASSERT_TRUE(create_tab(app)); },
       {
           "get_window main [free, active tab-1]",
           "get_window main [free, active tab-1]",
           "inner_size main [free, active tab-1]",
           "scale_factor main [free, active tab-1]",
           "add_child tab-2 0,40 1000x460 [free, active tab-1]",
           "hide tab-2 [free, active tab-1]",
           "get_webview tab-1 [locked, active tab-1]",
           "hide tab-1 [locked, active tab-1]",
           "show tab-2 [free, active tab-2]",
           "emit tabs-changed [locked, active tab-2]",
           "script main [locked, active tab-2]",
       }},
      {"switch to another tab",
       [](const Double& app) { open_tabs(app, 2); },
       [](const Double& app) { switch_tab(app, "tab-1"); },
       {
           "get_webview tab-2 [locked, active tab-2]",
           "hide tab-2 [locked, active tab-2]",
           "get_webview tab-1 [free, active tab-2]",
           "show tab-1 [free, active tab-2]",
           "focus tab-1 [free, active tab-2]",
           "emit tabs-changed [locked, active tab-1]",
           "script main [locked, active tab-1]",
       }},
      {"close the active tab, which has a successor",
       [](const Double& app) {
         open_tabs(app, 3);
         switch_tab(app, "tab-2");
       },
       [](const Double& app) { close_tab(app, "tab-2"); },
       {
           "get_webview tab-2 [free, active tab-2]",
           "close tab-2 [free, active tab-2]",
           // The closed tab is still the active one, and its web view is gone: nothing to hide.
           "get_webview tab-2 [locked, active tab-2]",
           "get_webview tab-3 [free, active tab-2]",
           "show tab-3 [free, active tab-2]",
           "focus tab-3 [free, active tab-2]",
           "emit tabs-changed [locked, active tab-3]",
           "script main [locked, active tab-3]",
           "emit tabs-changed [locked, active tab-3]",
           "script main [locked, active tab-3]",
       }},
      {"close a tab that is not active",
       [](const Double& app) { open_tabs(app, 3); },
       [](const Double& app) { close_tab(app, "tab-1"); },
       {
           "get_webview tab-1 [free, active tab-3]",
           "close tab-1 [free, active tab-3]",
           "get_webview tab-3 [free, active tab-3]",
           "show tab-3 [free, active tab-3]",
           "focus tab-3 [free, active tab-3]",
           "emit tabs-changed [locked, active tab-3]",
           "script main [locked, active tab-3]",
           "emit tabs-changed [locked, active tab-3]",
           "script main [locked, active tab-3]",
       }},
      {"close the only tab",
       [](const Double& app) { open_tabs(app, 1); },
       [](const Double& app) { close_tab(app, "tab-1"); },
       {
           "get_webview tab-1 [free, active tab-1]",
           "close tab-1 [free, active tab-1]",
           "get_window main [free, active tab-1]",
           "window_hide main [free, active tab-1]",
           "emit tabs-changed [locked, active tab-1]",
           "script main [locked, active tab-1]",
       }},
      {"resize the window",
       [](const Double& app) {
         open_tabs(app, 2);
         app->window()->physical_size = {1960, 1280};
       },
       [](const Double& app) {
         handle_window_event(app->window(), platform::WindowResized{{1960, 1280}});
       },
       {
           "get_window main [free, active tab-2]",
           "inner_size main [free, active tab-2]",
           "scale_factor main [free, active tab-2]",
           "get_webview tab-1 [free, active tab-2]",
           "set_position tab-1 0,40 [free, active tab-2]",
           "set_size tab-1 980x600 [free, active tab-2]",
           "get_webview tab-2 [free, active tab-2]",
           "set_position tab-2 0,40 [free, active tab-2]",
           "set_size tab-2 980x600 [free, active tab-2]",
       }},
      {"tray-show",
       [](const Double& app) {
         open_tabs(app, 1);
         ASSERT_TRUE(app->window()->hide());
       },
       [](const Double& app) { handle_tray_menu_event(app, {"tray-show"}); },
       {
           "get_window main [free, active tab-1]",
           "window_show main [free, active tab-1]",
           "window_focus main [free, active tab-1]",
       }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Double app = shell_app();
    // 1000 × 500 logical pixels: tabs of 1000 × 460.
    app->window()->physical_size = {2000, 1000};
    app->window()->scale = 2.0;
    c.setup(app);
    app->calls.clear();

    std::vector<std::string> seen;
    // Read without the lock: it may be held by this very thread, and no other thread runs.
    const ShellState& state = shared_shell_state(app).state;
    app->on_call = [&](const testing::Call& call) {
      seen.push_back(call.op + " " + call.target + (shows_detail(call.op) ? " " + call.detail : "") + " [" +
                     (call.locked ? "locked" : "free") + ", active " + state.active.value_or("none") + "]");
    };
    c.run(app);
    EXPECT_EQ(seen, c.calls);
    app->shut_down();
  }
}

}  // namespace
}  // namespace tembrel::shell
