// The widget tests need a display; CTest runs them under a private X server. GTK's warnings
// and criticals are counted, so that a test can check it gave GTK nothing to complain about.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "tests/unit/gtk_menus/gtk_test_loop.hpp"

namespace tembrel::platform::gtk_menus::testing_loop {
int gtk_complaints = 0;
}

namespace {

void count_complaints(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
    ++tembrel::platform::gtk_menus::testing_loop::gtk_complaints;
  g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display: run these tests under an X server (see with-xvfb.sh)\n");
    return 1;
  }
  g_log_set_default_handler(count_complaints, nullptr);
  return RUN_ALL_TESTS();
}
