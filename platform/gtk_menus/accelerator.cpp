/*
 * Translates accelerator texts to GTK key values and masks and back, and decides from key events
 * when a hidden menu bar is wanted. Parsing splits the text at "+", looks up every word but the
 * last as a modifier and the last as a key, then asks GTK whether the pair can be bound. Writing
 * uses the same key table in a fixed modifier order, so different spellings of one accelerator end
 * up as one text. MenuBarKeys is separate from both: its one flag carries an Alt press over to the
 * matching release.
 */
#include "platform/gtk_menus/accelerator.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace tembrel::platform::gtk_menus {
namespace {

// The name must be in lower case: parse_accelerator lowers the word it read and compares it with
// this one exactly.
struct NamedModifier {
  std::string_view name;
  GdkModifierType mask;
};

// Both platforms' spellings are accepted so that one menu description serves everywhere.
constexpr std::array kModifiers{
    NamedModifier{"cmdorctrl", GDK_CONTROL_MASK}, NamedModifier{"commandorcontrol", GDK_CONTROL_MASK},
    NamedModifier{"ctrl", GDK_CONTROL_MASK},      NamedModifier{"control", GDK_CONTROL_MASK},
    NamedModifier{"shift", GDK_SHIFT_MASK},       NamedModifier{"alt", GDK_MOD1_MASK},
    NamedModifier{"option", GDK_MOD1_MASK},       NamedModifier{"super", GDK_SUPER_MASK},
    NamedModifier{"cmd", GDK_SUPER_MASK},         NamedModifier{"command", GDK_SUPER_MASK},
    NamedModifier{"meta", GDK_SUPER_MASK},
};

struct NamedKey {
  std::string_view name;  // the spelling accelerator_text writes; matched without regard to case
  guint keyval;
};

// Order matters where two names share a key value: accelerator_text writes the first, so "Return"
// comes back as "Enter" and "Esc" as "Escape".
constexpr std::array kNamedKeys{
    NamedKey{"Space", GDK_KEY_space},
    NamedKey{"Tab", GDK_KEY_Tab},
    NamedKey{"Enter", GDK_KEY_Return},
    NamedKey{"Return", GDK_KEY_Return},
    NamedKey{"Escape", GDK_KEY_Escape},
    NamedKey{"Esc", GDK_KEY_Escape},
    NamedKey{"Backspace", GDK_KEY_BackSpace},
    NamedKey{"Delete", GDK_KEY_Delete},
    NamedKey{"Insert", GDK_KEY_Insert},
    NamedKey{"Home", GDK_KEY_Home},
    NamedKey{"End", GDK_KEY_End},
    NamedKey{"PageUp", GDK_KEY_Page_Up},
    NamedKey{"PageDown", GDK_KEY_Page_Down},
    NamedKey{"Up", GDK_KEY_Up},
    NamedKey{"Down", GDK_KEY_Down},
    NamedKey{"Left", GDK_KEY_Left},
    NamedKey{"Right", GDK_KEY_Right},
    NamedKey{"Plus", GDK_KEY_plus},
    NamedKey{"-", GDK_KEY_minus},
    NamedKey{"=", GDK_KEY_equal},
    NamedKey{",", GDK_KEY_comma},
    NamedKey{".", GDK_KEY_period},
    NamedKey{"/", GDK_KEY_slash},
    NamedKey{"\\", GDK_KEY_backslash},
    NamedKey{";", GDK_KEY_semicolon},
    NamedKey{"'", GDK_KEY_apostrophe},
    NamedKey{"`", GDK_KEY_grave},
    NamedKey{"[", GDK_KEY_bracketleft},
    NamedKey{"]", GDK_KEY_bracketright},
};

// Used for reading and for writing, so that the two accept the same range.
constexpr int kHighestFunctionKey = 24;

// The character goes through unsigned char because std::tolower is undefined for negative values.
std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// Lets "Ctrl + T" be read like "Ctrl+T". Only spaces go; a tab stays and makes the word unknown.
std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Tries a single letter or digit first, then a function key, then the table. "T" and "t" both give
// the value of lower-case t, and "F12" gives GDK_KEY_F1 + 11. "F25" is out of range, falls through
// to the table and matches nothing there, as does an empty word.
std::optional<guint> parse_key(std::string_view word) {
  if (word.size() == 1) {
    const unsigned char c = word.front();
    if (std::isalpha(c)) return GDK_KEY_a + guint(std::tolower(c) - 'a');
    if (std::isdigit(c)) return GDK_KEY_0 + guint(c - '0');
  }
  const std::string wanted = lower(word);
  if (wanted.size() >= 2 && wanted.front() == 'f') {
    int number = 0;
    const char* first = wanted.data() + 1;
    const char* last = wanted.data() + wanted.size();
    const auto [end, error] = std::from_chars(first, last, number);
    // "F01" is not a key name anyone writes; refuse it rather than guess.
    if (error == std::errc{} && end == last && wanted[1] != '0' && number >= 1 &&
        number <= kHighestFunctionKey)
      return GDK_KEY_F1 + guint(number - 1);
  }
  for (const auto& key : kNamedKeys)
    if (lower(key.name) == wanted) return key.keyval;
  return std::nullopt;
}

// Splits on "+", except that a "+" standing where a key is expected is the key itself
// ("Ctrl++" is Control and plus).
std::vector<std::string_view> split_words(std::string_view text) {
  // Holds at least one word on return, even for an empty text, which gives one empty word;
  // parse_accelerator relies on that when it takes the last.
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t plus = text.find('+', start);
    if (plus == std::string_view::npos) {
      words.push_back(text.substr(start));
      break;
    }
    // For "Ctrl++" the first pass stores "Ctrl" and sets start to 5; the second "+" is then at 5,
    // the last character, and becomes the key. A lone "+" has no word before it, so it splits into
    // two empty words and is refused.
    if (plus == start && plus + 1 == text.size() && !words.empty()) {
      words.push_back(text.substr(plus, 1));
      break;
    }
    words.push_back(text.substr(start, plus - start));
    start = plus + 1;
  }
  return words;
}

}  // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  const std::vector<std::string_view> words = split_words(text);
  Accelerator result;
  // Stops before the last word, which is the key. In "A+B" the "A" is therefore looked up as a
  // modifier and the text is refused.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string name = lower(trim(words[i]));
    const auto modifier = std::ranges::find(kModifiers, name, &NamedModifier::name);
    if (modifier == kModifiers.end()) return std::nullopt;
    result.modifiers = GdkModifierType(result.modifiers | modifier->mask);
  }
  const std::string_view last = trim(words.back());
  const std::optional<guint> key = last == "+" ? std::optional<guint>(GDK_KEY_plus) : parse_key(last);
  if (!key) return std::nullopt;
  result.keyval = *key;
  if (!gtk_accelerator_valid(result.keyval, result.modifiers)) return std::nullopt;
  return result;
}

// The modifiers are written in this order whatever order they were read in: "shift+ctrl+t" becomes
// "CmdOrCtrl+Shift+T".
std::string accelerator_text(const Accelerator& accelerator) {
  std::string text;
  if (accelerator.modifiers & GDK_CONTROL_MASK) text += "CmdOrCtrl+";
  if (accelerator.modifiers & GDK_MOD1_MASK) text += "Alt+";
  if (accelerator.modifiers & GDK_SHIFT_MASK) text += "Shift+";
  if (accelerator.modifiers & GDK_SUPER_MASK) text += "Super+";
  const guint key = accelerator.keyval;
  if (key >= GDK_KEY_a && key <= GDK_KEY_z) return text + char('A' + (key - GDK_KEY_a));
  if (key >= GDK_KEY_0 && key <= GDK_KEY_9) return text + char('0' + (key - GDK_KEY_0));
  if (key >= GDK_KEY_F1 && key < GDK_KEY_F1 + kHighestFunctionKey)
    return text + "F" + std::to_string(key - GDK_KEY_F1 + 1);
  const auto named = std::ranges::find(kNamedKeys, key, &NamedKey::keyval);
  return named == kNamedKeys.end() ? text : text + std::string(named->name);
}

namespace {

// Masking with these keeps Caps Lock and Num Lock, which also show up in an event's state, from
// counting as held modifiers.
constexpr auto kChordModifiers =
    GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);

bool is_alt(guint keyval) {
  return keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R;
}

}  // namespace

MenuBarKey MenuBarKeys::press(guint keyval, GdkModifierType state, bool shown) {
  if (is_alt(keyval)) {
    // Key repeat sends more presses of the held Alt; another modifier held makes it a chord.
    alt_alone_ = !(state & kChordModifiers & ~GDK_MOD1_MASK);
    return MenuBarKey::None;
  }
  // Any other key makes the held Alt part of a chord: after Alt+F4, the release of Alt finds the
  // flag cleared and toggles nothing.
  alt_alone_ = false;
  if (keyval == GDK_KEY_F10 && !(state & kChordModifiers)) return MenuBarKey::ShowAndOpenFirst;
  // With the bar hidden, Escape yields None, so the caller can leave the key to the page.
  if (keyval == GDK_KEY_Escape && shown) return MenuBarKey::Hide;
  return MenuBarKey::None;
}

// The toggle waits for the release because only then is it known that nothing came in between. The
// flag is cleared so that one press toggles once.
MenuBarKey MenuBarKeys::release(guint keyval) {
  if (!is_alt(keyval) || !alt_alone_) return MenuBarKey::None;
  alt_alone_ = false;
  return MenuBarKey::Toggle;
}

}  // namespace tembrel::platform::gtk_menus
