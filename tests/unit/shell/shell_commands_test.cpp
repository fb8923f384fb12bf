/*
 * Sends commands the way a page does and reads back the recorded answers. The return value and the
 * answer say different things: handle_shell_command returns true once the name is one of the
 * shell's, even if the command is then rejected or cannot do its work, and the page gets a resolve
 * or reject. For a name that is not the shell's it returns false and answers nothing.
 */
#include "src/lib/shell_commands.hpp"

#include "src/lib/tab_operations.hpp"
#include "tests/unit/shell/shell_fixture.hpp"

namespace tembrel::shell {
namespace {

using nlohmann::json;
using ShellCommandsTest = ShellTest;

// The answers the page got: "resolve <json>" or "reject <json>".
std::vector<std::string> answers(const testing::RecordingApp& app) {
  std::vector<std::string> out;
  for (const auto& call : app.calls)
    if (call.op == "resolve" || call.op == "reject") out.push_back(call.op + " " + call.detail);
  return out;
}

TEST_F(ShellCommandsTest, GetTabsAnswersTheSameTextAsTheEvent) {
  auto before = request("get_tabs");
  ASSERT_TRUE(handle_shell_command(before));
  ASSERT_TRUE(create_tab(handle()));
  auto during = request("get_tabs", json{{"ignored", 1}});
  ASSERT_TRUE(handle_shell_command(during));
  // Closing the only tab empties the list but leaves its label active, so the last answer has no
  // tabs and still names tab-1; the answer before any tab has null.
  close_tab(handle(), "tab-1");
  auto after = request("get_tabs");
  ASSERT_TRUE(handle_shell_command(after));
  EXPECT_EQ(answers(*app), (std::vector<std::string>{R"(resolve {"tabs":[],"active":null})",
                                                     "resolve " + one_tab_payload("tab-1"),
                                                     R"(resolve {"tabs":[],"active":"tab-1"})"}));
}

TEST_F(ShellCommandsTest, TabsChangedIsIssuedBeforeTheCommandIsAnswered) {
  ASSERT_TRUE(create_tab(handle()));
  // The commands share one state and build on each other: new_tab adds tab-2 and makes it active,
  // switch_tab goes back to tab-1, close_tab removes tab-2.
  const std::pair<const char*, json> commands[] = {
      {"new_tab", json::object()},
      {"switch_tab", json{{"label", "tab-1"}, {"extra", true}}},
      {"close_tab", json{{"label", "tab-2"}}},
  };
  for (const auto& [name, args] : commands) {
    app->calls.clear();
    auto call = request(name, args);
    ASSERT_TRUE(handle_shell_command(call)) << name;
    const auto ops = app->ops();
    ASSERT_FALSE(ops.empty());
    // The answer must be the last call, with the event's script to the main page somewhere before
    // it.
    EXPECT_EQ(ops.back(), std::string("resolve ") + name) << name;
    EXPECT_NE(std::find(ops.begin(), ops.end(), "script main"), ops.end()) << name;
    EXPECT_EQ(app->calls.back().detail, "null");
  }
  EXPECT_EQ(state().active, "tab-1");
  EXPECT_EQ(state().tabs, (TabList{{"tab-1", "工作台"}}));
}

TEST_F(ShellCommandsTest, NewTabThatCannotBeMadeStillAnswersNull) {
  app->failing = {"add_child"};
  auto call = request("new_tab");
  ASSERT_TRUE(handle_shell_command(call));
  // The answer is the same as for success; the missing tabs-changed event is what shows that no
  // tab came.
  EXPECT_EQ(answers(*app), std::vector<std::string>{"resolve null"});
  EXPECT_TRUE(app->emitted("tabs-changed").empty());
}

TEST_F(ShellCommandsTest, UnknownLabelAnswersNullAndSendsNothing) {
  auto call = request("switch_tab", json{{"label", "tab-7"}});
  ASSERT_TRUE(handle_shell_command(call));
  EXPECT_EQ(answers(*app), std::vector<std::string>{"resolve null"});
  EXPECT_TRUE(app->emitted("tabs-changed").empty());
}

TEST_F(ShellCommandsTest, UnreadableLabelIsRejectedWithThePlatformsText) {
  ASSERT_TRUE(create_tab(handle()));
  struct Case {
    const char* command;
    platform::InvokeBody body;
    std::string reason;
  };
  // The label is unreadable in three ways: no such key, a value of the wrong type, and a bytes
  // body, which has no keys at all.
  const Case cases[] = {
      {"switch_tab", json::object(), "command switch_tab missing required key label"},
      {"close_tab", json{{"label", 5}}, "invalid type: integer `5`, expected a string"},
      {"close_tab", std::vector<std::uint8_t>{1, 2},
       "command close_tab expected a value for key label but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) {
    app->calls.clear();
    auto call = request(c.command, c.body);
    ASSERT_TRUE(handle_shell_command(call));
    const std::string text = std::string("invalid args `label` for command `") + c.command + "`: " + c.reason;
    // Answers are recorded as JSON text, so the message is dumped to get its quotes and escapes.
    EXPECT_EQ(answers(*app), std::vector<std::string>{"reject " + json(text).dump()});
    EXPECT_TRUE(app->emitted("tabs-changed").empty());
  }
  EXPECT_EQ(state().tabs.size(), 1u);
}

TEST_F(ShellCommandsTest, NamesMatchByteForByte) {
  for (const char* name :
       {"New_tab", "new_tab ", "new_ta", "get_tabs\n", "switch-tab", "", "plugin:event|listen"}) {
    auto call = request(name);
    EXPECT_FALSE(handle_shell_command(call)) << name;
  }
  EXPECT_TRUE(answers(*app).empty());
  EXPECT_EQ(state().tab_counter, 0u);
}

TEST_F(ShellCommandsTest, SingleCallFormForwards) {
  EXPECT_TRUE(handle_shell_command_once(request("new_tab")));
  EXPECT_FALSE(handle_shell_command_once(request("nope")));
  EXPECT_EQ(state().active, "tab-1");
}

}  // namespace
}  // namespace tembrel::shell
