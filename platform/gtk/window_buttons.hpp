#pragma once
// Close, minimise and maximise for a window whose page reaches to its top edge: the desktop's
// own title buttons (its style classes and symbolic icons, so that they follow the theme and
// its dark variant), floating over the room that the page leaves for them at its left end.

#include <gtk/gtk.h>

namespace tembrel::platform::gtk {

struct WindowButtonSet {
  bool close = true;
  bool minimise = true;
  bool maximise = true;
};

// The room the page leaves for the buttons: the left end of its bar.
inline constexpr int kButtonRoomWidth = 78;
inline constexpr int kTitleBarHeight = 40;

// A box that fills that room, with the buttons centred in it. Meant as an overlay child that
// lets presses between the buttons through to the page, which moves the window from there.
// The buttons never take the keyboard focus. Close asks the window to close, as the window
// manager's button would; maximise shows whether the window is maximised.
GtkWidget* new_window_buttons(GtkWindow* window, WindowButtonSet set);

}  // namespace tembrel::platform::gtk
