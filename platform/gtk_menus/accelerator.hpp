#pragma once
// Accelerator texts such as "CmdOrCtrl+T", as menus are described, turned into what GTK binds:
// a key value and a modifier mask. There is no Command key here, so "CmdOrCtrl" means Control.

#include <gdk/gdk.h>

#include <optional>
#include <string>
#include <string_view>

namespace tembrel::platform::gtk_menus {

struct Accelerator {
  guint keyval = 0;  // lower case for letters, as GTK's accelerator groups compare them
  GdkModifierType modifiers = GdkModifierType(0);

  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// Modifiers and one key joined by "+", in any case, modifiers in any order. Nothing when the
// text names no key, more than one key, an unknown word, or a combination GTK will not bind.
std::optional<Accelerator> parse_accelerator(std::string_view text);

// The one spelling of an accelerator that menus carry: "CmdOrCtrl", "Alt", "Shift", "Super",
// then the key ("T", "5", "F12", "PageUp", "Plus", ","). It parses back to the same value.
std::string accelerator_text(const Accelerator& accelerator);

// What the keyboard asks of a menu bar that stays hidden while the window shows its pages.
enum class MenuBarKey {
  None,
  Toggle,            // Alt pressed and released with nothing else in between
  ShowAndOpenFirst,  // F10, as GTK opens a shown bar's first menu
  Hide,              // Escape while the bar is shown
};

// Alt counts only when it is pressed and released alone: Alt+F4 or Alt with a click in between
// (a window manager's move) must not reveal the bar.
class MenuBarKeys final {
 public:
  MenuBarKey press(guint keyval, GdkModifierType state, bool shown);
  MenuBarKey release(guint keyval);
  // A click, a lost focus: whatever Alt was pressed for, it was not the bar.
  void interrupt() { alt_alone_ = false; }

 private:
  bool alt_alone_ = false;
};

}  // namespace tembrel::platform::gtk_menus
