/*
 * Makes the menu records from which widgets are built later, one function for each kind of entry.
 * Ordinary items bring their own id, while the other kinds take one from platform_menu_id. Texts
 * and keys of predefined items come from one constant table; an ordinary item's accelerator goes
 * through the parser and back to reach its single spelling.
 */
#include "platform/gtk_menus/menu_entries.hpp"

#include <atomic>

#include "platform/gtk_menus/accelerator.hpp"

namespace tembrel::platform::gtk_menus {

// Reads pairs from the left: "Cu&t" gives "Cut", "A && B" gives "A & B", and a single "&" at the
// end is dropped.
std::string strip_mnemonics(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

namespace {

struct PredefinedDefaults {
  PredefinedItem kind;
  std::string_view stored_text;
  std::string_view accelerator;
};

// predefined_entry copies these accelerators unparsed, so they must already be in the spelling and
// modifier order that accelerator_text writes.
constexpr PredefinedDefaults kPredefined[] = {
    {PredefinedItem::Quit, "&Quit", "CmdOrCtrl+Q"},
    {PredefinedItem::Undo, "&Undo", "CmdOrCtrl+Z"},
    {PredefinedItem::Redo, "&Redo", "CmdOrCtrl+Shift+Z"},
    {PredefinedItem::Cut, "Cu&t", "CmdOrCtrl+X"},
    {PredefinedItem::Copy, "&Copy", "CmdOrCtrl+C"},
    {PredefinedItem::Paste, "&Paste", "CmdOrCtrl+V"},
    {PredefinedItem::SelectAll, "Select &All", "CmdOrCtrl+A"},
    {PredefinedItem::Separator, "", ""},
};

const PredefinedDefaults& defaults_of(PredefinedItem kind) {
  for (const auto& defaults : kPredefined)
    if (defaults.kind == kind) return defaults;
  // A kind without a row gets the last one, so the separator with its empty texts has to stay at
  // the end.
  return kPredefined[std::size(kPredefined) - 1];
}

}  // namespace

std::string_view predefined_stored_text(PredefinedItem kind) {
  return defaults_of(kind).stored_text;
}

std::string_view predefined_accelerator(PredefinedItem kind) {
  return defaults_of(kind).accelerator;
}

// The counter is atomic, so calls from several threads still get different ids; the first is
// "platform-menu-entry-1".
std::string platform_menu_id() {
  static std::atomic<unsigned long long> counter{0};
  return "platform-menu-entry-" + std::to_string(++counter);
}

MenuEntry menu_item_entry(std::string id, std::string text, bool enabled,
                          const std::optional<std::string>& accelerator) {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::Item;
  entry.id = std::move(id);
  entry.text = std::move(text);
  entry.enabled = enabled;
  // "cmd+shift+a" is stored as "Shift+Super+A"; a text that fails to parse leaves the item without
  // an accelerator, but the item is still made.
  if (accelerator)
    if (const auto parsed = parse_accelerator(*accelerator)) entry.accelerator = accelerator_text(*parsed);
  return entry;
}

MenuEntry predefined_entry(PredefinedItem kind, std::string_view application_name) {
  // A separator becomes its own kind of entry here, so it carries no text or key.
  if (kind == PredefinedItem::Separator) return separator_entry();
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::Predefined;
  entry.id = platform_menu_id();
  entry.text = strip_mnemonics(predefined_stored_text(kind));
  entry.accelerator = std::string(predefined_accelerator(kind));
  entry.predefined = kind;
  // The name is the system's, not a stored text: its "&" are its own and stay as they are.
  if (kind == PredefinedItem::Quit) entry.text += " " + std::string(application_name);
  return entry;
}

MenuEntry separator_entry() {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::Separator;
  entry.id = platform_menu_id();
  return entry;
}

MenuEntry submenu_entry(std::string text, bool enabled, std::vector<MenuEntryHandle> children) {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::Submenu;
  entry.id = platform_menu_id();
  entry.text = std::move(text);
  entry.enabled = enabled;
  entry.children = std::move(children);
  return entry;
}

}  // namespace tembrel::platform::gtk_menus
