#pragma once
// The menu records the App hands out: items, the predefined items with this platform's texts
// and keys, separators and submenus. Pure values; widgets are made from them later.

#include <string>
#include <string_view>
#include <vector>

#include "platform/menu.hpp"

namespace tembrel::platform::gtk_menus {

// Drops a single "&" and turns "&&" into "&": menus here show no mnemonic marks.
std::string strip_mnemonics(std::string_view text);

// The text stored for a predefined item, mnemonic marks included ("Cu&t"); for Quit only the
// word before the application's name. Empty for the separator.
std::string_view predefined_stored_text(PredefinedItem kind);

// The key of a predefined item as an accelerator text, or empty when it has none.
std::string_view predefined_accelerator(PredefinedItem kind);

// A fresh id for entries whose id the platform makes (predefined items, separators, submenus).
std::string platform_menu_id();

// An item whose id menu events carry. An accelerator that does not parse is dropped, one that
// does is kept in its normalised spelling.
MenuEntry menu_item_entry(std::string id, std::string text, bool enabled,
                          const std::optional<std::string>& accelerator);

// Quit is "Quit " followed by the application's name, as the system gives it.
MenuEntry predefined_entry(PredefinedItem kind, std::string_view application_name);

MenuEntry separator_entry();

MenuEntry submenu_entry(std::string text, bool enabled, std::vector<MenuEntryHandle> children);

}  // namespace tembrel::platform::gtk_menus
