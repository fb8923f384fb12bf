/*
 * Drives tab creation, switching, closing and reloading against the recording platform, then
 * compares the registered shell state, the web views' visibility and the call log. The fixture
 * gives each test a fresh double without tabs, so labels count up from tab-1 and expected numbers
 * follow from the creations made in the test. Calls and emitted events pile up in app->calls,
 * which is why tests clear it after their set-up or count every event since the start. Faults go
 * into app->failing as an operation name, or as operation:label to hit one web view.
 */
#include "src/lib/tab_operations.hpp"

#include "src/lib/console_url.hpp"
#include "tests/unit/shell/shell_fixture.hpp"

namespace tembrel::shell {
namespace {

using TabOperationsTest = ShellTest;

// Keeps the order of the tabs, so comparing the result checks order as well as membership.
std::vector<std::string> labels(const ShellState& state) {
  std::vector<std::string> out;
  for (const auto& tab : state.tabs) out.push_back(tab.label);
  return out;
}

TEST_F(TabOperationsTest, FirstTabIsTab1ActiveShownAndAnnounced) {
  auto label = create_tab(handle());
  ASSERT_TRUE(label);
  EXPECT_EQ(*label, "tab-1");
  const ShellState s = state();
  EXPECT_EQ(s.tabs, (TabList{{"tab-1", "工作台"}}));
  EXPECT_EQ(s.active, "tab-1");
  // The counter holds the last number given out, not the next one.
  EXPECT_EQ(s.tab_counter, 1u);
  EXPECT_EQ(app->emitted("tabs-changed"), std::vector<std::string>{one_tab_payload("tab-1")});

  auto webview = app->webview("tab-1");
  ASSERT_TRUE(webview);
  EXPECT_TRUE(webview->visible);
  EXPECT_EQ(std::get<platform::Url>(webview->builder.url).str(), console_url().str());
  EXPECT_TRUE(webview->builder.focus);
  EXPECT_TRUE(webview->builder.on_navigation && webview->builder.on_new_window &&
              webview->builder.on_page_load);
  // Created, hidden, then shown once it is recorded: no focus call of its own.
  EXPECT_EQ(ops_named("focus"), std::vector<std::string>{});
}

// Covers the conversion from physical to logical pixels, the 40 pixels kept free above a tab, the
// minimum height and the fallbacks for failed window queries.
TEST_F(TabOperationsTest, TabGeometryFollowsTheWindowInLogicalPixels) {
  struct Case {
    platform::PhysicalSize physical;
    double scale;
    const char* fault;
    const char* placed;
  };
  // 2560x1720 at scale 2 is 1280x860 logical; less 40 at the top, the tab is 820 high. A window
  // 250 high would leave 210, which is raised to 240. If the size query fails, the tab becomes
  // 1280x780. If the scale query fails, 1.0 is used, so 1000x700 gives 1000x660 although the
  // window's scale is set to 2.
  const Case cases[] = {
      {{1000, 700}, 1.0, "", "0,40 1000x660"},
      {{2560, 1720}, 2.0, "", "0,40 1280x820"},
      {{1000, 250}, 1.0, "", "0,40 1000x240"},
      {{1000, 700}, 1.0, "inner_size", "0,40 1280x780"},
      {{1000, 700}, 2.0, "scale_factor", "0,40 1000x660"},
  };
  for (const auto& c : cases) {
    app->window()->physical_size = c.physical;
    app->window()->scale = c.scale;
    // Replaces the previous row's fault instead of adding to it.
    app->failing = {c.fault};
    app->calls.clear();
    auto label = create_tab(handle());
    ASSERT_TRUE(label);
    for (const auto& call : app->calls) {
      if (call.op == "add_child") {
        // Tabs from earlier rows stay open, so the label in the message tells the row: tab-3
        // belongs to the third.
        EXPECT_EQ(call.detail, c.placed) << *label;
      }
    }
  }
}

TEST_F(TabOperationsTest, LogicalSizeOfTheMainWindow) {
  app->window()->physical_size = {2560, 1720};
  app->window()->scale = 2.0;
  auto size = main_window_logical_size(handle());
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 1280.0);
  // 1720 / 2 = 860 is the whole window height; the 40 pixels above a tab are not taken off here.
  EXPECT_EQ(size->height, 860.0);
  app->remove_main_window();
  EXPECT_FALSE(main_window_logical_size(handle()));
  EXPECT_FALSE(main_window(handle()));
}

TEST_F(TabOperationsTest, FailedCreationChangesNothingButUsesUpItsNumber) {
  ASSERT_TRUE(create_tab(handle()));
  ASSERT_TRUE(create_tab(handle()));
  // Names one label, so tab-1 and tab-2 are untouched and tab-4 can be created below while the
  // fault is still set.
  app->failing = {"add_child:tab-3"};
  const auto events_before = app->emitted("tabs-changed").size();

  auto failed = create_tab(handle());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "add_child failed");
  EXPECT_EQ(labels(state()), (std::vector<std::string>{"tab-1", "tab-2"}));
  EXPECT_EQ(state().active, "tab-2");
  // The previous tab may be hidden only once the new one exists; otherwise a failed creation would
  // leave an empty window.
  EXPECT_TRUE(app->webview("tab-2")->visible);
  EXPECT_EQ(app->emitted("tabs-changed").size(), events_before);

  // The number 3 was taken before add_child failed and is not handed back, so a label is not used
  // twice.
  EXPECT_EQ(create_tab(handle()).value_or(""), "tab-4");
}

TEST_F(TabOperationsTest, NoMainWindowIsWindowNotFoundAndUsesNoNumber) {
  app->remove_main_window();
  auto failed = create_tab(handle());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "window not found");
  // The window is looked up before a number is taken, unlike a failure in add_child, which costs
  // one.
  EXPECT_EQ(state().tab_counter, 0u);
  EXPECT_TRUE(app->emitted("tabs-changed").empty());
}

TEST_F(TabOperationsTest, NewTabLoadsTheGivenAddressAndHidesThePreviousOne) {
  ASSERT_TRUE(create_tab(handle()));
  auto url = platform::Url::parse("https://example.com/page?q=1");
  ASSERT_TRUE(url);
  ASSERT_TRUE(create_tab(handle(), *url));
  EXPECT_EQ(std::get<platform::Url>(app->webview("tab-2")->builder.url).str(),
            "https://example.com/page?q=1");
  EXPECT_FALSE(app->webview("tab-1")->visible);
  EXPECT_TRUE(app->webview("tab-2")->visible);
  EXPECT_EQ(state().active, "tab-2");
}

TEST_F(TabOperationsTest, SwitchShowsAndFocusesTheChosenTab) {
  ASSERT_TRUE(create_tab(handle()));
  ASSERT_TRUE(create_tab(handle()));
  app->calls.clear();
  switch_tab(handle(), "tab-1");
  EXPECT_EQ(state().active, "tab-1");
  // tab-2 was active as the last one created, so it is the one to hide.
  EXPECT_EQ(ops_named("hide"), std::vector<std::string>{"tab-2"});
  EXPECT_EQ(ops_named("show"), std::vector<std::string>{"tab-1"});
  EXPECT_EQ(ops_named("focus"), std::vector<std::string>{"tab-1"});
  EXPECT_EQ(app->emitted("tabs-changed").size(), 1u);

  // The active tab again: nothing hidden, shown and focused anyway, announced anyway.
  app->calls.clear();
  switch_tab(handle(), "tab-1");
  EXPECT_TRUE(ops_named("hide").empty());
  EXPECT_EQ(ops_named("show"), std::vector<std::string>{"tab-1"});
  EXPECT_EQ(ops_named("focus"), std::vector<std::string>{"tab-1"});
  EXPECT_EQ(app->emitted("tabs-changed").size(), 1u);
}

// Labels are matched exactly: other case, a trailing space or a bare prefix finds no tab, and
// neither function then touches a web view or emits an event.
TEST_F(TabOperationsTest, UnknownLabelsDoNothing) {
  ASSERT_TRUE(create_tab(handle()));
  app->calls.clear();
  for (const char* label : {"tab-9", "TAB-1", "tab-1 ", "tab-", ""}) {
    switch_tab(handle(), label);
    close_tab(handle(), label);
  }
  EXPECT_EQ(state().active, "tab-1");
  EXPECT_EQ(labels(state()), std::vector<std::string>{"tab-1"});
  EXPECT_TRUE(app->emitted("tabs-changed").empty());
  EXPECT_TRUE(ops_named("close").empty());
  EXPECT_TRUE(ops_named("hide").empty());
}

TEST_F(TabOperationsTest, KnownTabWithoutWebViewIsStillRecordedAsActive) {
  ASSERT_TRUE(create_tab(handle()));
  ASSERT_TRUE(create_tab(handle()));
  app->forget_webview("tab-1");
  switch_tab(handle(), "tab-1");
  EXPECT_EQ(state().active, "tab-1");
  // Two creations and the switch make three events; the missing web view does not hold back the
  // last.
  EXPECT_EQ(app->emitted("tabs-changed").size(), 3u);
}

TEST_F(TabOperationsTest, CloseChoosesTheSuccessor) {
  struct Case {
    const char* active;
    const char* closed;
    const char* successor;
    std::vector<std::string> left;
  };
  // The successor takes the closed tab's place in the remaining list, or the last place if there
  // is none. Closing tab-2 at index 1 puts tab-3 there; closing tab-4 at index 3 leaves three
  // tabs, so index 2, again tab-3.
  const Case cases[] = {
      {"tab-2", "tab-2", "tab-3", {"tab-1", "tab-3", "tab-4"}},  // the one that followed
      {"tab-1", "tab-1", "tab-2", {"tab-2", "tab-3", "tab-4"}},
      {"tab-4", "tab-4", "tab-3", {"tab-1", "tab-2", "tab-3"}},  // the new last one
      {"tab-4", "tab-1", "tab-4", {"tab-2", "tab-3", "tab-4"}},  // not active: active stays
      {"tab-1", "tab-3", "tab-1", {"tab-1", "tab-2", "tab-4"}},
  };
  for (const auto& c : cases) {
    // Each row needs its own double, because the labels in the table assume numbering from tab-1.
    auto fresh = testing::RecordingApp::create();
    manage_shell_state(fresh->state());
    fresh->listen("main", "tabs-changed");
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(create_tab(fresh));
    switch_tab(fresh, c.active);
    fresh->calls.clear();

    close_tab(fresh, c.closed);
    const auto s = with_shell_state(fresh, [](const ShellState& st) { return st; });
    EXPECT_EQ(s.active, c.successor) << c.closed;
    EXPECT_EQ(labels(s), c.left) << c.closed;
    EXPECT_FALSE(fresh->webview(c.closed)) << c.closed;
    EXPECT_TRUE(fresh->webview(c.successor)->visible) << c.closed;
    for (const auto& other : c.left) {
      if (other != c.successor) {
        EXPECT_FALSE(fresh->webview(other)->visible) << other;
      }
    }
    // Once from switching to the successor, once from the close itself, same content.
    const auto events = fresh->emitted("tabs-changed");
    // Holds for the rows that close an inactive tab too: the active tab is then switched to again,
    // which emits once more.
    ASSERT_EQ(events.size(), 2u) << c.closed;
    EXPECT_EQ(events[0], events[1]);
    // The fixture's destructor shuts down only its own app.
    fresh->shut_down();
  }
}

TEST_F(TabOperationsTest, ClosingTheOnlyTabHidesTheWindowAndKeepsItsLabel) {
  ASSERT_TRUE(create_tab(handle()));
  app->calls.clear();
  close_tab(handle(), "tab-1");
  EXPECT_FALSE(app->webview("tab-1"));
  EXPECT_FALSE(app->window()->visible);
  EXPECT_EQ(app->emitted("tabs-changed"), std::vector<std::string>{R"({"tabs":[],"active":"tab-1"})"});
  // The label outlives its tab, so a caller must not take a label returned here as proof that the
  // tab exists.
  EXPECT_EQ(active_tab_label(handle()), "tab-1");

  // Afterwards: reload and the same close find nothing; the next tab is tab-2 and active.
  app->calls.clear();
  reload_active_tab(handle());
  close_tab(handle(), "tab-1");
  EXPECT_TRUE(ops_named("eval").empty());
  EXPECT_TRUE(app->emitted("tabs-changed").empty());
  EXPECT_EQ(create_tab(handle()).value_or(""), "tab-2");
  EXPECT_EQ(state().active, "tab-2");
}

TEST_F(TabOperationsTest, ThreeTabsWithTheMiddleClosedKeepOrder) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(create_tab(handle()));
  close_tab(handle(), "tab-2");
  EXPECT_EQ(
      app->emitted("tabs-changed").back(),
      R"({"tabs":[{"label":"tab-1","title":"工作台"},{"label":"tab-3","title":"工作台"}],"active":"tab-3"})");
}

TEST_F(TabOperationsTest, FailingWebViewCallsDoNotStopTheStateChange) {
  app->failing = {"show", "hide", "focus", "close", "window_hide"};
  ASSERT_TRUE(create_tab(handle()));
  ASSERT_TRUE(create_tab(handle()));
  switch_tab(handle(), "tab-1");
  EXPECT_EQ(state().active, "tab-1");
  close_tab(handle(), "tab-1");
  close_tab(handle(), "tab-2");
  EXPECT_TRUE(state().tabs.empty());
  // Two creations, one switch, two for closing tab-1 (the switch to tab-2 and the close) and one
  // for closing the last tab, which has no successor: 2 + 1 + 2 + 1 = 6.
  EXPECT_EQ(app->emitted("tabs-changed").size(), 6u);
}

TEST_F(TabOperationsTest, ReloadRunsInTheActiveTabOnly) {
  reload_active_tab(handle());
  EXPECT_TRUE(ops_named("eval").empty());

  ASSERT_TRUE(create_tab(handle()));
  ASSERT_TRUE(create_tab(handle()));
  // A failing eval is still logged, so the check below sees the script while the reload has to
  // cope with the error.
  app->failing = {"eval"};
  reload_active_tab(handle());
  std::vector<std::string> evals;
  for (const auto& call : app->calls)
    if (call.op == "eval") evals.push_back(call.target + ": " + call.detail);
  EXPECT_EQ(evals, std::vector<std::string>{"tab-2: location.reload()"});
}

}  // namespace
}  // namespace tembrel::shell
