/*
 * Runs the setup_shell hook on a recording app and checks what it builds, in which order, and how
 * it stops. The order is app menu, tray icon, first tab; a step that fails returns its error and
 * nothing later runs. Two faults end the process instead: a missing window icon and a console
 * address that does not parse. Tests that make their own app call manage_shell_state on it before
 * the hook.
 */
#include "src/lib/setup.hpp"

#include "src/lib/console_url.hpp"
#include "tests/unit/shell/shell_fixture.hpp"

namespace tembrel::shell {
namespace {

using platform::MenuEntry;
using SetupTest = ShellTest;

// One line per entry: "item id text accel", "predefined Kind", "separator", "submenu text" + children.
void describe(const std::vector<platform::MenuEntryHandle>& entries, std::vector<std::string>& out,
              const std::string& indent = "") {
  // The tree is flattened depth first, children two spaces further in, so a whole menu compares as
  // one list. An item or submenu line without "disabled" also states that the entry is enabled.
  for (const auto& entry : entries) {
    switch (entry->kind) {
      case MenuEntry::Kind::Item:
        out.push_back(indent + "item " + entry->id + " " + entry->text + " " +
                      entry->accelerator.value_or("-") + (entry->enabled ? "" : " disabled"));
        break;
      case MenuEntry::Kind::Predefined:
        out.push_back(indent + "predefined " + entry->text);
        break;
      case MenuEntry::Kind::Separator:
        out.push_back(indent + "separator");
        break;
      case MenuEntry::Kind::Submenu:
        out.push_back(indent + "submenu " + entry->text + (entry->enabled ? "" : " disabled"));
        describe(entry->children, out, indent + "  ");
        break;
    }
  }
}

TEST_F(SetupTest, BuildsMenusTrayAndFirstTab) {
  ASSERT_TRUE(setup_shell(handle()));

  std::vector<std::string> menu;
  describe(app->app_menu->entries, menu);
  EXPECT_EQ(menu, (std::vector<std::string>{
                      "submenu TembrelLite",
                      "  item new-tab 新建标签页 CmdOrCtrl+T",
                      "  item close-tab 关闭标签页 CmdOrCtrl+W",
                      "  item reload 刷新页面 CmdOrCtrl+R",
                      "  separator",
                      "  predefined Quit",
                      "submenu 编辑",
                      "  predefined Undo",
                      "  predefined Redo",
                      "  separator",
                      "  predefined Cut",
                      "  predefined Copy",
                      "  predefined Paste",
                      "  predefined SelectAll",
                  }));

  ASSERT_TRUE(app->tray);
  const auto& tray = *app->tray;
  EXPECT_EQ(tray.id, "main-tray");
  EXPECT_EQ(tray.tooltip, "Tembrel Lite");
  EXPECT_FALSE(tray.title);
  EXPECT_FALSE(tray.icon_as_template);
  // The builder starts with this set to true. Setup turns it off, so a left click does not open
  // the menu and is left for showing the window.
  EXPECT_FALSE(tray.menu_on_left_click);
  ASSERT_TRUE(tray.icon);
  EXPECT_EQ(tray.icon->width, 512u);
  EXPECT_EQ(tray.icon->height, 512u);
  // Four bytes a pixel: 4 * 512 * 512 = 1048576.
  EXPECT_EQ(tray.icon->rgba.size(), 4u * 512 * 512);
  EXPECT_TRUE(tray.on_menu_event && tray.on_tray_icon_event);
  std::vector<std::string> tray_menu;
  describe(tray.menu->entries, tray_menu);
  EXPECT_EQ(tray_menu, (std::vector<std::string>{"item tray-show 显示Tembrel -",
                                                 "item tray-reload 刷新页面 -", "item tray-quit 退出 -"}));

  EXPECT_EQ(state().active, "tab-1");
  EXPECT_EQ(state().tabs.size(), 1u);
}

TEST_F(SetupTest, StepsRunInOrder) {
  ASSERT_TRUE(setup_shell(handle()));
  std::vector<std::string> steps;
  // Calls that build or attach something are kept; lookups and the like are dropped, so the list
  // is about order alone.
  for (const auto& call : app->calls) {
    if (call.op.starts_with("new_") || call.op == "set_app_menu" || call.op == "build_tray_icon" ||
        call.op == "add_child")
      steps.push_back(call.op + " " + call.target);
  }
  // Entries are built before the submenu or menu that takes them. The target of new_menu is its
  // number of entries: 2 submenus in the app menu, 3 items in the tray menu.
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "new_menu_item new-tab",
                       "new_menu_item close-tab",
                       "new_menu_item reload",
                       "new_predefined_item Quit",
                       "new_separator ",
                       "new_submenu TembrelLite",
                       "new_predefined_item Undo",
                       "new_predefined_item Redo",
                       "new_separator ",
                       "new_predefined_item Cut",
                       "new_predefined_item Copy",
                       "new_predefined_item Paste",
                       "new_predefined_item SelectAll",
                       "new_submenu 编辑",
                       "new_menu 2",
                       "set_app_menu ",
                       "new_menu_item tray-show",
                       "new_menu_item tray-reload",
                       "new_menu_item tray-quit",
                       "new_menu 3",
                       "build_tray_icon main-tray",
                       "add_child tab-1",
                   }));
}

TEST_F(SetupTest, AnyFailedStepEndsTheHookWithItsError) {
  // A fault is an operation name, or an operation and its target joined by a colon. The bare name
  // fails the first such call: new_menu stops at the app menu, while new_menu_item:tray-quit lets
  // the five menu items before it through.
  const std::pair<const char*, const char*> faults[] = {
      {"new_menu_item:close-tab", "new_menu_item failed"},
      {"new_predefined_item:Quit", "new_predefined_item failed"},
      {"new_separator", "new_separator failed"},
      {"new_submenu:编辑", "new_submenu failed"},
      {"new_menu", "new_menu failed"},
      {"set_app_menu", "set_app_menu failed"},
      {"new_menu_item:tray-quit", "new_menu_item failed"},
      {"build_tray_icon", "build_tray_icon failed"},
      {"add_child", "add_child failed"},
  };
  for (const auto& [fault, message] : faults) {
    // Each fault gets a new app, so menus and calls from the last round cannot blur this one.
    auto fresh = testing::RecordingApp::create();
    manage_shell_state(fresh->state());
    fresh->failing = {fault};
    auto result = setup_shell(fresh);
    ASSERT_FALSE(result) << fault;
    EXPECT_EQ(result.error().message, message) << fault;
    // Nothing after the failing step was attempted.
    const auto& last = fresh->calls.back();
    // The failing call is itself recorded, so it must be the last one; both spellings of a fault
    // are compared.
    EXPECT_TRUE(last.op == fault || last.op + ":" + last.target == fault) << fault << " then " << last.op;
    fresh->shut_down();
  }
}

TEST_F(SetupTest, MissingMainWindowFailsTheFirstTab) {
  app->remove_main_window();
  auto result = setup_shell(handle());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "window not found");
}

TEST(SetupDeathTest, MissingWindowIconIsFatal) {
  auto app = testing::RecordingApp::create();
  manage_shell_state(app->state());
  app->has_icon = false;
  // EXPECT_DEATH runs the statement in a child process, so its end does not stop the test run; the
  // text must appear on the child's standard error.
  EXPECT_DEATH((void)setup_shell(app), "缺少窗口图标");
}

TEST(ConsoleUrlDeathTest, UnparsableConsoleAddressIsFatal) {
  EXPECT_DEATH((void)parse_console_url("not a url"), "CONSOLE_URL 合法");
  EXPECT_EQ(parse_console_url(CONSOLE_URL).str(), console_url().str());
  EXPECT_TRUE(console_url().str().ends_with("/console.html"));
}

TEST(TrayBuilder, MainTrayDefaultsAndTooltip) {
  auto builder = new_main_tray_builder();
  EXPECT_EQ(builder.id, "main-tray");
  // Only the id is set at this point; setup fills in the rest.
  EXPECT_FALSE(builder.tooltip || builder.icon || builder.menu || builder.on_menu_event ||
               builder.on_tray_icon_event);
  EXPECT_TRUE(builder.menu_on_left_click);
  builder.tooltip = "old";
  // An earlier tooltip is replaced, not kept.
  EXPECT_EQ(set_tray_tooltip(std::move(builder)).tooltip, "Tembrel Lite");
}

}  // namespace
}  // namespace tembrel::shell
