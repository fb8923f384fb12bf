#pragma once
// Runs the main loop of a widget test until a condition holds or time runs out.

#include <glib.h>

#include <functional>

namespace tembrel::platform::gtk_menus::testing_loop {

// GLib warnings and criticals logged so far (counted by the test main).
extern int gtk_complaints;

inline bool pump_until(const std::function<bool()>& done, int timeout_ms = 3000) {
  const gint64 deadline = g_get_monotonic_time() + gint64(timeout_ms) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Lets every queued idle run, so that a test can see that nothing more arrives.
inline void pump_pending() {
  for (int i = 0; i < 50; ++i)
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace tembrel::platform::gtk_menus::testing_loop
