#pragma once
// Menu and status-bar events are handed on from an idle callback of the main loop rather than
// from inside GTK's signal emission: a handler may then replace the very menu or icon whose
// signal is being emitted. Idles of one priority run in the order they were added.

#include <functional>

namespace tembrel::platform::gtk_menus {

void post_to_loop(std::function<void()> task);

}  // namespace tembrel::platform::gtk_menus
