/*
 * Checks accelerator texts in both directions: parsing into a GDK key value with a modifier mask,
 * and writing that pair back as one normal spelling. The tables settle which spellings mean the
 * same and which texts give no result.
 */
#include "platform/gtk_menus/accelerator.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform::gtk_menus {
namespace {

struct Parsed {
  const char* text;
  guint keyval;
  int modifiers;
};

TEST(ParseAccelerator, ModifierSpellingsAndKeys) {
  // Letters give the lower-case key value even with Shift, which shows only in the mask. Repeated
  // names merge, so "Cmd+Command+Q" sets the Super bit once. In "Ctrl++" the last plus is the key.
  const Parsed cases[] = {
      {"CmdOrCtrl+T", GDK_KEY_t, GDK_CONTROL_MASK},
      {"CommandOrControl+W", GDK_KEY_w, GDK_CONTROL_MASK},
      {"Ctrl+R", GDK_KEY_r, GDK_CONTROL_MASK},
      {"Control+r", GDK_KEY_r, GDK_CONTROL_MASK},
      {"cmdorctrl+shift+z", GDK_KEY_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
      {"Shift+CmdOrCtrl+Z", GDK_KEY_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
      {"Alt+F4", GDK_KEY_F4, GDK_MOD1_MASK},
      {"Option+1", GDK_KEY_1, GDK_MOD1_MASK},
      {"Super+0", GDK_KEY_0, GDK_SUPER_MASK},
      {"Cmd+Command+Q", GDK_KEY_q, GDK_SUPER_MASK},
      {"F1", GDK_KEY_F1, 0},
      {"Ctrl+F24", GDK_KEY_F24, GDK_CONTROL_MASK},
      {"Ctrl+PageDown", GDK_KEY_Page_Down, GDK_CONTROL_MASK},
      {"Ctrl+esc", GDK_KEY_Escape, GDK_CONTROL_MASK},
      {"Ctrl+Plus", GDK_KEY_plus, GDK_CONTROL_MASK},
      {"Ctrl++", GDK_KEY_plus, GDK_CONTROL_MASK},
      {"Ctrl+,", GDK_KEY_comma, GDK_CONTROL_MASK},
      {"Ctrl + T", GDK_KEY_t, GDK_CONTROL_MASK},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->keyval, c.keyval) << c.text;
    EXPECT_EQ(int(parsed->modifiers), c.modifiers) << c.text;
  }
}

TEST(ParseAccelerator, RefusesWhatItCannotBind) {
  // A text needs exactly one key, at the end: "Ctrl" and "Ctrl+" have none, "Ctrl+T+R" has two.
  // Function keys run from F1 to F24, without leading zeros.
  for (const char* text : {"", "+", "Ctrl", "Ctrl+", "CmdOrCtrl+TT", "Ctrl+T+R", "Hyper+T", "Ctrl+F0",
                           "Ctrl+F25", "Ctrl+F01", "Ctrl+Nope", "Ctrl++T", "Ctrl+Tab", "Shift"}) {
    EXPECT_FALSE(parse_accelerator(text)) << '"' << text << '"';
  }
}

TEST(AcceleratorText, WritesOneSpellingThatParsesBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"cmdorctrl+t", "CmdOrCtrl+T"},
      {"Shift+Control+z", "CmdOrCtrl+Shift+Z"},
      {"Option+Super+F12", "Alt+Super+F12"},
      {"Ctrl++", "CmdOrCtrl+Plus"},
      {"ctrl+pageup", "CmdOrCtrl+PageUp"},
      {"Ctrl+/", "CmdOrCtrl+/"},
      {"Ctrl+7", "CmdOrCtrl+7"},
  };
  for (const auto& [input, expected] : cases) {
    const auto parsed = parse_accelerator(input);
    ASSERT_TRUE(parsed) << input;
    EXPECT_EQ(accelerator_text(*parsed), expected);
    // The written text must parse to the same key and modifiers, so normalising loses nothing.
    EXPECT_EQ(parse_accelerator(expected), parsed) << expected;
  }
}

}  // namespace
}  // namespace tembrel::platform::gtk_menus
