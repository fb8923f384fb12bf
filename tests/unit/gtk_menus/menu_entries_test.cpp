/*
 * Checks how menu entries are built before any widget exists: label clean-up, the texts and keys
 * of predefined items, normalised accelerators, and the ids of entries for which the caller gives
 * none.
 */
#include "platform/gtk_menus/menu_entries.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform::gtk_menus {
namespace {

TEST(StripMnemonics, DropsSingleMarksAndHalvesDoubledOnes) {
  // Pairs are taken from the left: in "&&&x" the first two marks become one "&" and the third is
  // dropped, which leaves "&x". A single mark at the end is dropped too.
  const std::pair<const char*, const char*> cases[] = {
      {"Cu&t", "Cut"},     {"&Copy", "Copy"}, {"Select &All", "Select All"},
      {"A && B", "A & B"}, {"&&&x", "&x"},    {"end&", "end"},
      {"&&&&", "&&"},      {"", ""},          {"编辑", "编辑"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(strip_mnemonics(stored), shown) << stored;
}

TEST(PredefinedEntry, TextsKeysAndKinds) {
  struct Expected {
    PredefinedItem kind;
    const char* text;
    const char* accelerator;
  };
  const Expected cases[] = {
      {PredefinedItem::Quit, "Quit TembrelLite", "CmdOrCtrl+Q"},
      {PredefinedItem::Undo, "Undo", "CmdOrCtrl+Z"},
      {PredefinedItem::Redo, "Redo", "CmdOrCtrl+Shift+Z"},
      {PredefinedItem::Cut, "Cut", "CmdOrCtrl+X"},
      {PredefinedItem::Copy, "Copy", "CmdOrCtrl+C"},
      {PredefinedItem::Paste, "Paste", "CmdOrCtrl+V"},
      {PredefinedItem::SelectAll, "Select All", "CmdOrCtrl+A"},
  };
  for (const auto& c : cases) {
    const MenuEntry entry = predefined_entry(c.kind, "TembrelLite");
    EXPECT_EQ(entry.kind, MenuEntry::Kind::Predefined);
    EXPECT_EQ(entry.predefined, c.kind);
    EXPECT_EQ(entry.text, c.text);
    EXPECT_EQ(entry.accelerator, c.accelerator);
    EXPECT_TRUE(entry.enabled);
    // The caller passes no id for a predefined item, yet the entry must have one.
    EXPECT_FALSE(entry.id.empty());
  }
  EXPECT_EQ(predefined_entry(PredefinedItem::Separator, "x").kind, MenuEntry::Kind::Separator);
}

TEST(PredefinedEntry, QuitShowsTheApplicationNameAsItIs) {
  // The name is not treated as a label with mnemonics, so both single and doubled "&" survive, and
  // an empty name leaves the trailing space.
  EXPECT_EQ(predefined_entry(PredefinedItem::Quit, "").text, "Quit ");
  EXPECT_EQ(predefined_entry(PredefinedItem::Quit, "R&D && Co").text, "Quit R&D && Co");
}

TEST(MenuItemEntry, KeepsAParsedAcceleratorNormalisedAndDropsTheRest) {
  EXPECT_EQ(menu_item_entry("new-tab", "新建标签页", true, "CmdOrCtrl+T").accelerator, "CmdOrCtrl+T");
  EXPECT_EQ(menu_item_entry("x", "x", true, "shift+ctrl+t").accelerator, "CmdOrCtrl+Shift+T");
  // A text that does not parse costs the item its key but not its place: the entry is still made,
  // with no accelerator.
  EXPECT_EQ(menu_item_entry("x", "x", true, "CmdOrCtrl+Nope").accelerator, std::nullopt);
  const MenuEntry entry = menu_item_entry("reload", "刷新_页面", false, std::nullopt);
  EXPECT_EQ(entry.kind, MenuEntry::Kind::Item);
  EXPECT_EQ(entry.id, "reload");
  EXPECT_EQ(entry.text, "刷新_页面");
  EXPECT_FALSE(entry.enabled);
  EXPECT_EQ(entry.accelerator, std::nullopt);
}

TEST(PlatformMadeEntries, GetIdsOfTheirOwn) {
  // An entry of each sort made without a caller's id must differ from the others, or they could
  // not be told apart by id.
  const MenuEntry a = separator_entry();
  const MenuEntry b = submenu_entry("编辑", true, {});
  const MenuEntry c = predefined_entry(PredefinedItem::Copy, "");
  EXPECT_NE(a.id, b.id);
  EXPECT_NE(b.id, c.id);
  EXPECT_NE(a.id, c.id);
}

}  // namespace
}  // namespace tembrel::platform::gtk_menus
