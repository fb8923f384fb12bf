#include "platform/gtk/web_sandbox.hpp"

#include <glib.h>

#include <string>

namespace tembrel::platform::gtk {
namespace {

// Where the engine looks for them; it takes neither from the search path.
constexpr const char* BUBBLEWRAP = "/usr/bin/bwrap";
constexpr const char* DBUS_PROXY = "/usr/bin/xdg-dbus-proxy";

}  // namespace

Status check_web_sandbox() {
  for (const char* program : {BUBBLEWRAP, DBUS_PROXY}) {
    if (!g_file_test(program, G_FILE_TEST_IS_EXECUTABLE)) {
      return fail(std::string("the web pages' sandbox needs ") + program + ", which is not installed");
    }
  }
  // The namespaces the engine asks for; where any of them cannot be made (no user namespaces
  // for this user, a container's filter), bubblewrap says which.
  const char* argv[] = {BUBBLEWRAP,      "--ro-bind",         "/",         "/",
                        "--unshare-all", "--die-with-parent", "/bin/true", nullptr};
  gchar* errors = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                                nullptr, nullptr, nullptr, &errors, &status, &error);
  std::string reason;
  if (!ran) {
    reason = error ? error->message : "it could not be started";
  } else if (!g_spawn_check_wait_status(status, nullptr)) {
    reason = errors && *errors ? g_strchomp(errors) : "it failed";
  }
  g_clear_error(&error);
  g_free(errors);
  if (!reason.empty())
    return fail("the web pages' sandbox cannot start here: " + std::string(BUBBLEWRAP) + ": " + reason);
  return {};
}

}  // namespace tembrel::platform::gtk
