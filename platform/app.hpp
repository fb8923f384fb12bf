#pragma once
// The running application as the shell sees it: the seam between the tab shell and the
// platform. The GTK backend implements it for real; the tests implement it as a recording
// double.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.hpp"
#include "platform/image.hpp"
#include "platform/menu.hpp"
#include "platform/result.hpp"
#include "platform/state_registry.hpp"
#include "platform/tray.hpp"
#include "platform/webview.hpp"

namespace tembrel::platform {

class App;
using AppHandle = std::shared_ptr<App>;
// Runs once, on the main thread, when the event loop is ready and the configured windows exist;
// an error ends start-up.
using SetupHook = std::function<Status(const AppHandle&)>;

class App : public std::enable_shared_from_this<App> {
 public:
  virtual ~App() = default;

  StateRegistry& state() { return state_; }

  virtual std::shared_ptr<Window> get_window(std::string_view label) = 0;
  // Whichever window holds it.
  virtual std::shared_ptr<WebView> get_webview(std::string_view label) = 0;

  // Issues one script in every web view whose page listens for the event, then passes it to the
  // in-process listeners. Returns after the scripts have been issued; stops at the first failure.
  virtual Status emit(const EventName& event, std::string_view payload_json) = 0;

  virtual Result<MenuEntryHandle> new_menu_item(std::string id, std::string text, bool enabled,
                                                std::optional<std::string> accelerator) = 0;
  virtual Result<MenuEntryHandle> new_predefined_item(PredefinedItem kind) = 0;
  virtual Result<MenuEntryHandle> new_separator() = 0;
  virtual Result<MenuEntryHandle> new_submenu(std::string text, bool enabled,
                                              std::vector<MenuEntryHandle> items) = 0;
  virtual Result<MenuHandle> new_menu(std::vector<MenuEntryHandle> entries) = 0;
  // Replaces the application menu; hands back the one it replaced, if any.
  virtual Result<MenuHandle> set_app_menu(MenuHandle menu) = 0;

  virtual std::optional<Image> default_window_icon() const = 0;
  // The platform keeps the icon registered under its id for the life of the application.
  virtual Result<std::shared_ptr<TrayIcon>> build_tray_icon(TrayIconBuilder builder) = 0;

  // Queued to the event loop, which ends; the process then exits with the code.
  virtual void request_exit(int code) = 0;

  // Starts a program found on the search path with these arguments (no shell), inherited
  // standard streams; never waited for, but reaped by the platform.
  virtual Status start_process(const std::string& program, const std::vector<std::string>& args) = 0;

 private:
  StateRegistry state_;
};

}  // namespace tembrel::platform
