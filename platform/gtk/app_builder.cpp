#include "platform/gtk/app_builder.hpp"

#include <gtk/gtk.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/bridge/invoke_key.hpp"
#include "platform/fatal.hpp"
#include "platform/gtk/engine_environment.hpp"
#include "platform/gtk/web_sandbox.hpp"

namespace tembrel::platform::gtk {
namespace {

bool on_main_thread() {
  return static_cast<pid_t>(syscall(SYS_gettid)) == getpid();
}

}  // namespace

AppBuilder::AppBuilder() {
  auto key = bridge::fresh_invoke_key();
  if (!key) fatal("unable to draw the invoke key: " + key.error().message);
  invoke_key_ = std::move(*key);
}

AppBuilder& AppBuilder::plugin(Plugin plugin) {
  plugins_.push_back(std::move(plugin.name));
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  handlers_.setup = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::on_menu_event(MenuEventHandler handler) {
  handlers_.menu_event.push_back(std::move(handler));
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
  handlers_.window_event.push_back(std::move(handler));
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  handlers_.command = std::move(handler);
  return *this;
}

Result<std::shared_ptr<GtkApp>> AppBuilder::build(context::AppContext context) && {
  if (!on_main_thread()) fatal("the application must be built on the main thread");
  // Changing the environment is safe only while no other thread can read it: before GTK and
  // GDBus start theirs. The engine reads it when it starts its web processes.
  auto engine_variables = apply_engine_environment();
  // The identifier names the desktop entry; as window class and application id it lets the
  // desktop show that entry's name and icon for the window. WebKit keeps its data under it.
  g_set_prgname(context.configuration.identifier.c_str());
  g_set_application_name(context.configuration.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = gdk_get_display_arg_name();
    return fail(std::string("cannot open display: ") + (display ? display : ""));
  }
  gdk_set_program_class(context.configuration.identifier.c_str());  // initialising set its own
  auto instance = std::make_unique<SingleInstance>(context.configuration.identifier);
  if (instance->secondary()) {
    instance->hand_over();
    std::exit(0);
  }
  // Where the web pages' sandbox cannot start, the engine would abort at the first page with a
  // message about something else; running remote pages without it is no way out either.
  if (auto sandbox = check_web_sandbox(); !sandbox) return std::unexpected(sandbox.error());
  auto app = std::make_shared<GtkApp>(std::move(context), std::move(handlers_), std::move(invoke_key_),
                                      std::move(plugins_), std::move(engine_variables));
  app->state() = std::move(state_);
  app->adopt_instance(std::move(instance));
  return app;
}

void run(std::shared_ptr<GtkApp> app) {
  // The configured windows and the setup hook wait for the loop to be running.
  std::weak_ptr<GtkApp> weak = app;
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        if (auto ready = static_cast<std::weak_ptr<GtkApp>*>(data)->lock()) ready->on_ready();
        return G_SOURCE_REMOVE;
      },
      new std::weak_ptr<GtkApp>(weak),
      [](gpointer data) { delete static_cast<std::weak_ptr<GtkApp>*>(data); });
  gtk_main();
  std::exit(app->exit_code());
}

std::string debug_rendering(const Error& error) {
  const std::string quoted =
      nlohmann::json(error.message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "Error { message: " + quoted + " }";
}

}  // namespace tembrel::platform::gtk
