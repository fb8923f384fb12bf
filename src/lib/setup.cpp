/*
 * Sets up the shell in a fixed order: the application menu, the status-bar icon with its own menu,
 * then the first tab. setup_shell stops at the first step that fails and returns its error, while
 * whatever earlier steps installed stays in place. The helpers turn short tables into menu entries
 * and pass errors up as they are. Entries are tied to their actions only by id, so an id changed
 * here must change in event_handlers.cpp too.
 */
#include "src/lib/setup.hpp"

#include <vector>

#include "platform/fatal.hpp"
#include "src/lib/event_handlers.hpp"
#include "src/lib/tab_operations.hpp"

namespace tembrel::shell {
namespace {

using platform::AppHandle;
using platform::MenuEntryHandle;
using platform::PredefinedItem;
using platform::Result;

Result<std::vector<MenuEntryHandle>> predefined_items(const AppHandle& app,
                                                      std::initializer_list<PredefinedItem> kinds) {
  std::vector<MenuEntryHandle> items;
  for (PredefinedItem kind : kinds) {
    // Separators have a maker of their own, although they are listed among the predefined kinds.
    auto item = kind == PredefinedItem::Separator ? app->new_separator() : app->new_predefined_item(kind);
    // Returning here drops the handles collected so far, so a caller gets the full list or an
    // error.
    if (!item) return std::unexpected(std::move(item).error());
    items.push_back(*std::move(item));
  }
  return items;
}

// The id and text pointers are borrowed; the callers below pass string literals. An empty
// accelerator means no shortcut.
struct ItemLine {
  const char* id;
  const char* text;
  std::optional<std::string> accelerator;
};

Result<std::vector<MenuEntryHandle>> plain_items(const AppHandle& app,
                                                 std::initializer_list<ItemLine> lines) {
  std::vector<MenuEntryHandle> items;
  for (const ItemLine& line : lines) {
    auto item = app->new_menu_item(line.id, line.text, true, line.accelerator);
    if (!item) return std::unexpected(std::move(item).error());
    items.push_back(*std::move(item));
  }
  return items;
}

Result<MenuEntryHandle> shell_submenu(const AppHandle& app) {
  auto items = plain_items(app, {{"new-tab", "新建标签页", "CmdOrCtrl+T"},
                                 {"close-tab", "关闭标签页", "CmdOrCtrl+W"},
                                 {"reload", "刷新页面", "CmdOrCtrl+R"}});
  if (!items) return std::unexpected(std::move(items).error());
  auto quit = app->new_predefined_item(PredefinedItem::Quit);
  if (!quit) return std::unexpected(std::move(quit).error());
  auto separator = app->new_separator();
  if (!separator) return std::unexpected(std::move(separator).error());
  // The order of these two calls sets the order on screen: new tab, close tab, reload, separator,
  // quit.
  items->push_back(*std::move(separator));
  items->push_back(*std::move(quit));
  return app->new_submenu("TembrelLite", true, *std::move(items));
}

Result<MenuEntryHandle> edit_submenu(const AppHandle& app) {
  auto items = predefined_items(
      app, {PredefinedItem::Undo, PredefinedItem::Redo, PredefinedItem::Separator, PredefinedItem::Cut,
            PredefinedItem::Copy, PredefinedItem::Paste, PredefinedItem::SelectAll});
  if (!items) return std::unexpected(std::move(items).error());
  return app->new_submenu("编辑", true, *std::move(items));
}

// Both submenus and the menu are complete before set_app_menu is called, so an error while
// building them leaves the current menu in place.
platform::Status install_app_menu(const AppHandle& app) {
  auto shell = shell_submenu(app);
  if (!shell) return std::unexpected(std::move(shell).error());
  auto edit = edit_submenu(app);
  if (!edit) return std::unexpected(std::move(edit).error());
  auto menu = app->new_menu({*std::move(shell), *std::move(edit)});
  if (!menu) return std::unexpected(std::move(menu).error());
  // The menu it replaces (the platform's default) is released here.
  auto replaced = app->set_app_menu(*std::move(menu));
  if (!replaced) return std::unexpected(std::move(replaced).error());
  return {};
}

platform::Status install_tray(const AppHandle& app) {
  // These ids must differ from those of the application menu, because both menu handlers see the
  // events of both menus: an entry called "close-tab" here would close a tab.
  auto items = plain_items(app, {{"tray-show", "显示Tembrel", std::nullopt},
                                 {"tray-reload", "刷新页面", std::nullopt},
                                 {"tray-quit", "退出", std::nullopt}});
  if (!items) return std::unexpected(std::move(items).error());
  auto menu = app->new_menu(*std::move(items));
  if (!menu) return std::unexpected(std::move(menu).error());

  auto icon = app->default_window_icon();
  // A missing icon stops the program, unlike the other failures here, which are returned; the
  // dereference of icon below relies on that.
  if (!icon) platform::fatal("缺少窗口图标");

  platform::TrayIconBuilder builder = set_tray_tooltip(new_main_tray_builder());
  builder.icon = *icon;
  builder.menu = *std::move(menu);
  // Keeps the left button free for handle_tray_icon_event, which shows the window when it is
  // released.
  builder.menu_on_left_click = false;
  builder.on_menu_event = handle_tray_menu_event;
  builder.on_tray_icon_event = handle_tray_icon_event;
  auto tray = app->build_tray_icon(std::move(builder));
  if (!tray) return std::unexpected(std::move(tray).error());
  return {};
}

}  // namespace

platform::TrayIconBuilder new_main_tray_builder() {
  platform::TrayIconBuilder builder;
  builder.id = TRAY_ID;
  return builder;
}

platform::TrayIconBuilder set_tray_tooltip(platform::TrayIconBuilder builder) {
  builder.tooltip = std::string(TRAY_TOOLTIP);
  return builder;
}

platform::Status setup_shell(const AppHandle& app) {
  // This copy holds the App through all the steps, even if the caller's handle is reset meanwhile.
  const AppHandle handle = app;
  if (auto menu = install_app_menu(handle); !menu) return menu;
  if (auto tray = install_tray(handle); !tray) return tray;
  auto first = create_tab(handle);
  if (!first) return std::unexpected(std::move(first).error());
  return {};
}

}  // namespace tembrel::shell
