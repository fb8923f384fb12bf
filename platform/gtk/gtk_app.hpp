#pragma once
// The running application on GTK: its windows and web views by label, event delivery to pages,
// the command bridge, menus and status-bar icons, the exit request and started processes.

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "context/app_context.hpp"
#include "platform/app.hpp"
#include "platform/bridge/rate_limit.hpp"
#include "platform/gtk/gtk_window.hpp"
#include "platform/gtk/single_instance.hpp"
#include "platform/gtk_menus/status_icon.hpp"
#include "platform/invoke.hpp"
#include "platform/webview.hpp"

namespace tembrel::platform::gtk {

// What the builder collected before the application was built.
struct AppHandlers {
  SetupHook setup;
  std::vector<MenuEventHandler> menu_event;
  std::vector<WindowEventHandler> window_event;
  CommandHandler command;
};

// The web view whose navigation or new-window handler runs, if one does.
struct PageRequester {
  std::weak_ptr<GtkShellWebView> webview;
  bool user_gesture = false;
};

class GtkApp final : public App {
 public:
  // `engine_variables` are the environment variables set for the engine's own processes, which
  // the programs the application starts do not get.
  GtkApp(context::AppContext context, AppHandlers handlers, std::string invoke_key,
         std::vector<std::string> plugins, std::vector<std::string> engine_variables);
  ~GtkApp() override;
  GtkApp(const GtkApp&) = delete;
  GtkApp& operator=(const GtkApp&) = delete;

  std::shared_ptr<Window> get_window(std::string_view label) override;
  std::shared_ptr<WebView> get_webview(std::string_view label) override;
  Status emit(const EventName& event, std::string_view payload_json) override;

  Result<MenuEntryHandle> new_menu_item(std::string id, std::string text, bool enabled,
                                        std::optional<std::string> accelerator) override;
  Result<MenuEntryHandle> new_predefined_item(PredefinedItem kind) override;
  Result<MenuEntryHandle> new_separator() override;
  Result<MenuEntryHandle> new_submenu(std::string text, bool enabled,
                                      std::vector<MenuEntryHandle> items) override;
  Result<MenuHandle> new_menu(std::vector<MenuEntryHandle> entries) override;
  Result<MenuHandle> set_app_menu(MenuHandle menu) override;

  std::optional<Image> default_window_icon() const override;
  Result<std::shared_ptr<TrayIcon>> build_tray_icon(TrayIconBuilder builder) override;

  void request_exit(int code) override;
  Status start_process(const std::string& program, const std::vector<std::string>& args) override;

  // Only to the web views whose label, or whose window's label, is `target`.
  Status emit_to(std::string_view target, const EventName& event, std::string_view payload_json);

  // Keeps the session's claim for the life of the application; a later start of the program
  // brings the windows forward as "show, then focus" does. The bus it holds carries the
  // status-bar icons.
  void adopt_instance(std::unique_ptr<SingleInstance> instance);
  // Whether a tray shows any of the status-bar icons now. A hidden window can come back only
  // through one.
  bool tray_icon_shown() const;

  // Called once the loop runs: makes the configured windows, then runs the setup hook.
  void on_ready();
  int exit_code() const { return exit_code_; }

  // From the web views and windows.
  WebKitWebContext* web_context() const { return web_context_; }
  const std::vector<std::string>& page_scripts() const { return page_scripts_; }
  void dispatch_page_message(const std::shared_ptr<GtkShellWebView>& caller, std::string_view text);
  void dispatch_window_event(const std::shared_ptr<GtkShellWindow>& window, const WindowEvent& event);
  void forget_window(const GtkShellWindow* window);
  const context::AppContext& context() const { return context_; }
  // Sets who asks while a page handler runs; gives back who asked before.
  PageRequester swap_requester(PageRequester requester);
  // Whether what a page handler asks for (a process, a web view) may be done now: always
  // outside a page handler; within one, as far as the asking web view's budget goes.
  Status admit_page_request();
  // While the setup hook runs: a blank page whose web process the first tab is to share.
  WebKitWebView* tab_process_seed() const { return tab_process_seed_; }

 private:
  static void on_download_started(WebKitWebContext* context, WebKitDownload* download, gpointer self);
  void dispatch_menu_event(const std::string& id);
  void run_predefined(PredefinedItem kind);
  gtk_menus::MenuCallbacks menu_callbacks();
  void start_tab_process();
  void release_tab_process_seed();
  Status emit_where(std::string_view target, const EventName& event, std::string_view payload_json);

  context::AppContext context_;
  AppHandlers handlers_;
  std::string invoke_key_;
  std::vector<std::string> plugins_;
  std::vector<std::string> page_scripts_;      // prepared with the invoke key
  std::vector<std::string> engine_variables_;  // set for the web processes only
  WebKitWebContext* web_context_ = nullptr;    // owned reference
  WebKitWebView* tab_process_seed_ = nullptr;
  std::vector<std::shared_ptr<GtkShellWindow>> windows_;
  MenuHandle app_menu_;
  std::vector<std::shared_ptr<gtk_menus::GtkTrayIcon>> tray_icons_;
  std::unique_ptr<SingleInstance> instance_;  // declared after the icons: they use its bus
  PageRequester requester_;
  bridge::LogThrottle download_log_{10, std::chrono::seconds(10)};
  int exit_code_ = 0;
  bool exiting_ = false;
};

}  // namespace tembrel::platform::gtk
