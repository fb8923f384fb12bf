/*
 * Starts a program and returns without waiting for it to end; only a failure to start is reported,
 * and the exit is collected later from the GLib main loop.
 */
#include "platform/gtk/process_launch.hpp"

#include <glib.h>

namespace tembrel::platform::gtk {
namespace {

void reap(GPid pid, gint, gpointer) {
  g_spawn_close_pid(pid);
}

}  // namespace

Status spawn_detached(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& withheld) {
  if (program.empty()) return fail("no program to start");
  std::vector<char*> argv;
  // Two extra slots hold the program name and the closing null: two arguments make four entries.
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // A copy, so the names withheld from the child stay set in this process.
  char** environment = g_get_environ();
  for (const std::string& name : withheld) environment = g_environ_unsetenv(environment, name.c_str());

  GPid pid = 0;
  GError* error = nullptr;
  // Without DO_NOT_REAP_CHILD the child watch below could not wait on this pid.
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_CHILD_INHERITS_STDIN);
  const bool started =
      g_spawn_async(nullptr, argv.data(), environment, flags, nullptr, nullptr, &pid, &error);
  g_strfreev(environment);
  if (!started) {
    // Copied before the error that owns the text is freed.
    std::string message = error ? error->message : "the program could not be started";
    g_clear_error(&error);
    return fail(std::move(message));
  }
  g_child_watch_add(pid, reap, nullptr);
  return {};
}

}  // namespace tembrel::platform::gtk
