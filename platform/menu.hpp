#pragma once
// Menus as the shell describes them. Entries are immutable records made through the App, which
// checks them (an accelerator it cannot parse is dropped) and which a backend turns into widgets
// when a menu is set or attached to the status-bar icon.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tembrel::platform {

enum class PredefinedItem { Quit, Undo, Redo, Cut, Copy, Paste, SelectAll, Separator };

struct MenuEntry {
  enum class Kind { Item, Predefined, Separator, Submenu };
  Kind kind = Kind::Item;
  std::string id;    // items: the id menu events carry; others: made by the platform
  std::string text;  // shown text, mnemonic marks already removed
  bool enabled = true;
  std::optional<std::string> accelerator;  // normalised form, e.g. "CmdOrCtrl+T"
  PredefinedItem predefined = PredefinedItem::Separator;
  std::vector<std::shared_ptr<const MenuEntry>> children;  // submenus
};
using MenuEntryHandle = std::shared_ptr<const MenuEntry>;

struct Menu {
  std::vector<MenuEntryHandle> entries;
};
using MenuHandle = std::shared_ptr<const Menu>;

}  // namespace tembrel::platform
