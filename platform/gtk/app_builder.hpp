#pragma once
// Assembling and starting the application: the builder collects the plugins, the shared state
// and the handlers; building it from the application context needs the main thread and a
// display; running it hands the main thread to the GTK main loop for good.

#include <memory>
#include <string>
#include <vector>

#include "context/app_context.hpp"
#include "platform/app.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/invoke.hpp"
#include "platform/state_registry.hpp"

namespace tembrel::platform::gtk {

// A plugin this platform knows by name; its page script comes with the context's page scripts.
struct Plugin {
  std::string name;
};

class AppBuilder {
 public:
  // Draws the launch's invoke key; a failing random source is fatal.
  AppBuilder();

  AppBuilder& plugin(Plugin plugin);
  // Shared state, handed to the application when it is built. Registering a type twice is fatal.
  StateRegistry& state() { return state_; }
  AppBuilder& setup(SetupHook hook);
  AppBuilder& on_menu_event(MenuEventHandler handler);
  AppBuilder& on_window_event(WindowEventHandler handler);
  AppBuilder& invoke_handler(CommandHandler handler);

  // Fatal off the main thread. An error when GTK cannot start (no display). While another
  // start of the application runs in this session, it is asked to show its windows and this
  // process ends here with status 0.
  Result<std::shared_ptr<GtkApp>> build(context::AppContext context) &&;

 private:
  std::string invoke_key_;
  std::vector<std::string> plugins_;
  StateRegistry state_;
  AppHandlers handlers_;
};

// Runs the main loop; the process ends with the exit code that was asked for.
[[noreturn]] void run(std::shared_ptr<GtkApp> app);

// The structured form of a platform error, as start-up failures report it.
std::string debug_rendering(const Error& error);

}  // namespace tembrel::platform::gtk
