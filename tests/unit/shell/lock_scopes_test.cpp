// Which platform calls the shell makes with its state lock held. Creating and switching hide the
// previous tab under the lock, and the "tabs-changed" emit holds it throughout; everything a
// platform might answer with a callback into the shell runs with the lock free.

#include "src/lib/event_handlers.hpp"
#include "src/lib/shell_commands.hpp"
#include "src/lib/tab_operations.hpp"
#include "tests/unit/shell/shell_fixture.hpp"

namespace tembrel::shell {
namespace {

using LockScopesTest = ShellTest;

void run_every_operation(const platform::AppHandle& app) {
  ASSERT_TRUE(create_tab(app));
  ASSERT_TRUE(create_tab(app));
  switch_tab(app, "tab-1");
  reload_active_tab(app);
  handle_window_event(app->get_window("main"), platform::WindowResized{});
  handle_tray_menu_event(app, {"tray-show"});
  close_tab(app, "tab-1");
  close_tab(app, "tab-2");
}

TEST_F(LockScopesTest, OnlyHidingThePreviousTabAndTheEmitHoldTheLock) {
  app->listen("tab-1", "tabs-changed");
  run_every_operation(handle());

  std::set<std::string> held;
  for (const auto& call : app->calls)
    if (call.locked) held.insert(call.op + " " + call.target);
  // The emit and its scripts; the previous tab's lookup and hide when tab-2 came and when
  // tab-1 came back.
  EXPECT_EQ(held,
            (std::set<std::string>{"emit tabs-changed", "script main", "script tab-1", "get_webview tab-1",
                                   "hide tab-1", "get_webview tab-2", "hide tab-2"}));
  for (const auto& call : app->calls) {
    if (call.op == "emit") {
      EXPECT_TRUE(call.locked);
    }
  }
}

TEST_F(LockScopesTest, CallbacksIntoTheShellFromUnlockedCallsDoNotDeadlock) {
  // A platform may answer a call by running a handler of ours at once: a resize while a web
  // view is placed, a command while a page is shown. Each takes the lock; were it held by this
  // thread they would hang (the test has a time limit for that case).
  const std::set<std::string> reentrant{"add_child",   "show",         "focus",        "close",
                                        "window_show", "window_hide",  "window_focus", "eval",
                                        "set_size",    "set_position", "inner_size"};
  int reentered = 0;
  bool inside = false;
  app->on_call = [&](const testing::Call& call) {
    if (inside || !reentrant.contains(call.op)) return;
    if (call.locked) {
      ADD_FAILURE() << call.op << " " << call.target << " issued with the state lock held";
      return;
    }
    inside = true;
    handle_window_event(app->window(), platform::WindowResized{});
    auto get_tabs = request("get_tabs");
    EXPECT_TRUE(handle_shell_command(get_tabs));
    inside = false;
    ++reentered;
  };
  run_every_operation(handle());
  EXPECT_GT(reentered, 10);
}

}  // namespace
}  // namespace tembrel::shell
