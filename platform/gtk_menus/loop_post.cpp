/*
 * Queues a heap-held task that the default main context runs once, then frees.
 */
#include "platform/gtk_menus/loop_post.hpp"

#include <glib.h>

namespace tembrel::platform::gtk_menus {
namespace {

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

// Called too when the source is removed before running.
void delete_task(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_loop(std::function<void()> task) {
  // At default priority the task goes ahead of GTK's redraws.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), delete_task);
}

}  // namespace tembrel::platform::gtk_menus
