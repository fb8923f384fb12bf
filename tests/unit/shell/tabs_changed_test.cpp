/*
 * Pins down the JSON text sent when the tabs change, and how it is delivered: only to listening
 * pages, with failures dropped and the state lock released. The first tests call the serializer
 * directly, the others emit from a registered shell state.
 */
#include "src/lib/tabs_changed.hpp"

#include "src/lib/tab_operations.hpp"
#include "tests/unit/shell/shell_fixture.hpp"

namespace tembrel::shell {
namespace {

struct PayloadCase {
  const char* name;
  TabsPayload payload;
  std::string json;
};

TEST(SerializeTabsPayload, WritesCompactTextWithMinimalEscapes) {
  const PayloadCase cases[] = {
      {"no tabs yet", {{}, std::nullopt}, R"({"tabs":[],"active":null})"},
      {"one tab", {{{"tab-1", "工作台"}}, "tab-1"}, one_tab_payload("tab-1")},
      {"last tab closed", {{}, "tab-1"}, R"({"tabs":[],"active":"tab-1"})"},
      {"order kept",
       {{{"tab-3", "a"}, {"tab-1", "b"}}, "tab-1"},
       R"({"tabs":[{"label":"tab-3","title":"a"},{"label":"tab-1","title":"b"}],"active":"tab-1"})"},
      {"escapes",
       {{{"t", "q\"b\\s/d\x7f\b\t\n\f\r\x01\x1f é"}}, std::nullopt},
       R"({"tabs":[{"label":"t","title":"q\"b\\s/d)"
       "\x7f"
       R"(\b\t\n\f\r\u0001\u001f é"}],"active":null})"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(serialize_tabs_payload(c.payload, out)) << c.name;
    EXPECT_EQ(out, c.json) << c.name;
  }
}

TEST(SerializeTabsPayload, InvalidUtf8IsTheWritersErrorNotACrash) {
  std::string out;
  // The bytes 0xff and 0xfe cannot occur in UTF-8.
  auto written = serialize_tabs_payload({{{"tab-1", "\xff\xfe"}}, "tab-1"}, out);
  ASSERT_FALSE(written);
  EXPECT_FALSE(written.error().message.empty());
}

using EmitTabsChangedTest = ShellTest;

TEST_F(EmitTabsChangedTest, NoListenerMeansNoScriptAndNoReport) {
  // The fixture's own app already has a listener in "main", so a separate one is needed.
  auto quiet = testing::RecordingApp::create();
  manage_shell_state(quiet->state());
  emit_tabs_changed(quiet);
  EXPECT_EQ(quiet->emitted("tabs-changed"), std::vector<std::string>{R"({"tabs":[],"active":null})"});
  for (const auto& call : quiet->calls) EXPECT_NE(call.op, "script");
}

TEST_F(EmitTabsChangedTest, ScriptGoesToListeningPagesOnly) {
  ASSERT_TRUE(create_tab(handle()));
  app->listen("tab-1", "tabs-changed");
  app->calls.clear();
  emit_tabs_changed(handle());
  EXPECT_EQ(ops_named("script"), (std::vector<std::string>{"main", "tab-1"}));
}

TEST_F(EmitTabsChangedTest, FailedDeliveryIsDroppedAndReleasesTheLock) {
  for (const char* fault : {"emit", "script:main"}) {
    app->failing = {fault};
    emit_tabs_changed(handle());
    // No tab exists, so the answer is empty; what matters is that the query, which needs the same
    // lock, returns.
    EXPECT_FALSE(active_tab_label(handle())) << fault;  // would hang if the lock were kept
  }
  app->failing.clear();
  EXPECT_TRUE(create_tab(handle()));
}

}  // namespace
}  // namespace tembrel::shell
