/*
 * Calls the menu, tray and window handlers directly on the fixture's recording app. Each handler
 * is judged by the shell state, the recorded platform calls and the window and web views the app
 * keeps. Both ops_named and emitted read the recorded calls, so a test clears app->calls where its
 * own preparation would show up in the result. Tabs are numbered by a counter in the shell state,
 * so the first one made in a test is tab-1.
 */
#include "src/lib/event_handlers.hpp"

#include "src/lib/setup.hpp"
#include "src/lib/tab_operations.hpp"
#include "tests/unit/shell/shell_fixture.hpp"

namespace tembrel::shell {
namespace {

using platform::MenuEvent;
using EventHandlersTest = ShellTest;

TEST_F(EventHandlersTest, AppMenuOpensClosesAndReloadsTabs) {
  handle_app_menu_event(handle(), {"new-tab"});
  handle_app_menu_event(handle(), {"new-tab"});
  EXPECT_EQ(state().active, "tab-2");

  // Reload runs a script in the active tab; the single eval on tab-2 also shows that tab-1 was
  // left alone.
  handle_app_menu_event(handle(), {"reload"});
  EXPECT_EQ(ops_named("eval"), std::vector<std::string>{"tab-2"});

  // tab-2 is last in the list, so no tab follows it and the one before, tab-1, becomes active.
  handle_app_menu_event(handle(), {"close-tab"});
  EXPECT_EQ(state().tabs, (TabList{{"tab-1", "工作台"}}));
  EXPECT_EQ(state().active, "tab-1");
}

TEST_F(EventHandlersTest, CloseTabWithoutActiveTabHidesTheWindow) {
  // No tab was made here, so there is no active label to close and the command falls back to
  // hiding the window.
  handle_app_menu_event(handle(), {"close-tab"});
  EXPECT_FALSE(app->window()->visible);
  EXPECT_TRUE(app->emitted("tabs-changed").empty());

  app->remove_main_window();
  handle_app_menu_event(handle(), {"close-tab"});  // nothing to hide, nothing happens
}

TEST_F(EventHandlersTest, CloseTabAfterTheLastTabDoesNothing) {
  handle_app_menu_event(handle(), {"new-tab"});
  // Closing the only tab hides the window but leaves tab-1 as the active label. The second
  // close-tab therefore finds a label and does not take the fallback of hiding the window. The
  // calls are cleared in between because the first close hides and emits by itself.
  handle_app_menu_event(handle(), {"close-tab"});
  app->calls.clear();
  handle_app_menu_event(handle(), {"close-tab"});
  EXPECT_TRUE(ops_named("window_hide").empty());
  EXPECT_TRUE(app->emitted("tabs-changed").empty());
}

TEST_F(EventHandlersTest, NewTabWhileHiddenLeavesTheWindowHidden) {
  ASSERT_TRUE(app->window()->hide());
  handle_app_menu_event(handle(), {"new-tab"});
  EXPECT_EQ(state().active, "tab-1");
  EXPECT_FALSE(app->window()->visible);
}

TEST_F(EventHandlersTest, TrayMenuShowsReloadsAndQuits) {
  ASSERT_TRUE(create_tab(handle()));
  ASSERT_TRUE(app->window()->hide());
  app->calls.clear();
  handle_tray_menu_event(handle(), {"tray-show"});
  EXPECT_EQ(ops_named("window_show"), std::vector<std::string>{"main"});
  EXPECT_EQ(ops_named("window_focus"), std::vector<std::string>{"main"});
  EXPECT_TRUE(app->window()->visible);

  handle_tray_menu_event(handle(), {"tray-reload"});
  EXPECT_EQ(ops_named("eval"), std::vector<std::string>{"tab-1"});

  handle_tray_menu_event(handle(), {"tray-quit"});
  EXPECT_EQ(app->exit_requests, std::vector<int>{0});
}

TEST_F(EventHandlersTest, EachMenuHandlerActsOnItsOwnIdsOnly) {
  ASSERT_TRUE(create_tab(handle()));
  app->calls.clear();
  for (const char* id : {"tray-show", "tray-reload", "tray-quit", "New-Tab", "new-tab ", "close", ""})
    handle_app_menu_event(handle(), {id});
  for (const char* id : {"new-tab", "close-tab", "reload", "Tray-Quit", "tray-show2", ""})
    handle_tray_menu_event(handle(), {id});
  // The counter goes up with a new tab, so 1 also rules out a tab that was opened and closed
  // again.
  EXPECT_EQ(state().tab_counter, 1u);
  EXPECT_EQ(state().tabs.size(), 1u);
  EXPECT_TRUE(app->exit_requests.empty());
  EXPECT_TRUE(ops_named("eval").empty());
  EXPECT_TRUE(ops_named("window_show").empty());
}

TEST_F(EventHandlersTest, OnlyALeftButtonReleaseOnTheTrayIconShowsTheWindow) {
  using namespace platform;
  ASSERT_TRUE(app->window()->hide());
  auto tray = app->build_tray_icon(new_main_tray_builder());
  ASSERT_TRUE(tray);
  const TrayIconEvent ignored[] = {
      TrayClick{MouseButton::Left, ButtonState::Down},
      TrayClick{MouseButton::Right, ButtonState::Up},
      TrayClick{MouseButton::Middle, ButtonState::Up},
      TrayDoubleClick{MouseButton::Left},
      TrayEnter{},
      TrayMove{},
      TrayLeave{},
  };
  for (const auto& event : ignored) handle_tray_icon_event(*tray, event);
  EXPECT_TRUE(ops_named("window_show").empty());
  EXPECT_FALSE(app->window()->visible);

  handle_tray_icon_event(*tray, TrayClick{MouseButton::Left, ButtonState::Up});
  EXPECT_TRUE(app->window()->visible);
  EXPECT_EQ(ops_named("window_focus"), std::vector<std::string>{"main"});
}

TEST_F(EventHandlersTest, ResizeLaysOutEveryTabUnderTheBar) {
  // Created elsewhere, so only the resize's own move can bring them under the bar.
  app->place_new_webviews_at = platform::LogicalPosition{3, 5};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(create_tab(handle()));
  app->forget_webview("tab-2");  // gone behind the shell's back: skipped
  app->window()->physical_size = {980, 640};
  auto window = app->window();
  // The event says 1x1 but the tabs get 980x600: the handler asks the window for its size and
  // ignores the one in the event. The height is 640 less the 40 of the bar.
  handle_window_event(window, platform::WindowResized{{1, 1}});
  for (const char* label : {"tab-1", "tab-3"}) {
    auto webview = app->webview(label);
    EXPECT_EQ(webview->position.x, 0.0);
    EXPECT_EQ(webview->position.y, 40.0);
    EXPECT_EQ(webview->size.width, 980.0) << label;
    EXPECT_EQ(webview->size.height, 600.0) << label;
  }

  // 270 less 40 would be 230, but the layout stops at a least height of 240.
  app->window()->physical_size = {700, 270};
  handle_window_event(window, platform::WindowResized{{700, 270}});
  EXPECT_EQ(app->webview("tab-1")->size.height, 240.0);

  app->failing = {"inner_size"};
  app->calls.clear();
  handle_window_event(window, platform::WindowResized{{1, 1}});
  EXPECT_TRUE(ops_named("set_size").empty());
}

TEST_F(EventHandlersTest, CloseRequestHidesInsteadOfClosing) {
  ASSERT_TRUE(create_tab(handle()));
  auto request = std::make_shared<platform::CloseRequest>();
  handle_window_event(app->window(), platform::WindowCloseRequested{request});
  // The handler answers through the shared request: prevented() is what keeps the window from
  // closing, while hiding only takes it out of sight. The tab and its web view live on.
  EXPECT_TRUE(request->prevented());
  EXPECT_FALSE(app->window()->visible);
  EXPECT_TRUE(app->webview("tab-1"));
  EXPECT_EQ(state().tabs.size(), 1u);

  // Failing to hide still keeps the window open; other window events do nothing.
  app->failing = {"window_hide"};
  auto again = std::make_shared<platform::CloseRequest>();
  handle_window_event(app->window(), platform::WindowCloseRequested{again});
  EXPECT_TRUE(again->prevented());
  app->calls.clear();
  handle_window_event(app->window(), platform::WindowFocused{true});
  handle_window_event(app->window(), platform::WindowMoved{3, 4});
  EXPECT_TRUE(app->ops().empty());
}

TEST_F(EventHandlersTest, SingleCallFormsForward) {
  handle_app_menu_event_once(handle(), {"new-tab"});
  EXPECT_EQ(state().active, "tab-1");
  handle_tray_menu_event_once(handle(), {"tray-quit"});
  EXPECT_EQ(app->exit_requests, std::vector<int>{0});
  ASSERT_TRUE(app->window()->hide());
  auto tray = app->build_tray_icon(new_main_tray_builder());
  ASSERT_TRUE(tray);
  // A default TrayClick has to be a left button release, or the window would stay hidden.
  handle_tray_icon_event_once(*tray, platform::TrayClick{});
  EXPECT_TRUE(app->window()->visible);
  auto request = std::make_shared<platform::CloseRequest>();
  handle_window_event_once(app->window(), platform::WindowCloseRequested{request});
  EXPECT_TRUE(request->prevented());
}

}  // namespace
}  // namespace tembrel::shell
