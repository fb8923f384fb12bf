#include "platform/gtk/gtk_app.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/bridge/app_scheme.hpp"
#include "platform/bridge/ipc_message.hpp"
#include "platform/gtk/asset_scheme.hpp"
#include "platform/gtk/command_bridge.hpp"
#include "platform/gtk/process_launch.hpp"
#include "platform/gtk_menus/loop_post.hpp"
#include "platform/gtk_menus/menu_entries.hpp"
#include "platform/scripts/page_scripts.hpp"

namespace tembrel::platform::gtk {
namespace {

// The application's own web context, so that its web processes carry memory limits: a runaway
// page is ended (and its tabs loaded again) before it takes the machine.
WebKitWebContext* make_web_context() {
  // Half the machine's memory, within the engine's own cap of 3 GiB (which its thresholds for
  // freeing memory are made for) and above what a busy console needs.
  const long long pages = sysconf(_SC_PHYS_PAGES);
  const long long page_size = sysconf(_SC_PAGESIZE);
  const long long half_mb = pages > 0 && page_size > 0 ? pages * page_size / 2 / (1024 * 1024) : 3072;
  const auto limit_mb = static_cast<guint>(std::clamp(half_mb, 512LL, 3072LL));
  g_autoptr(WebKitMemoryPressureSettings) memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, limit_mb);
  // Past the limit the process is ended; before it, the engine frees what it can.
  webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
  // The default, every 30 seconds, leaves a page time to take gigabytes between two looks.
  webkit_memory_pressure_settings_set_poll_interval(memory, 1.0);
  return WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr));
}

}  // namespace

GtkApp::GtkApp(context::AppContext context, AppHandlers handlers, std::string invoke_key,
               std::vector<std::string> plugins, std::vector<std::string> engine_variables)
    : context_(std::move(context)),
      handlers_(std::move(handlers)),
      invoke_key_(std::move(invoke_key)),
      plugins_(std::move(plugins)),
      engine_variables_(std::move(engine_variables)) {
  for (std::string_view script : context_.global_api_scripts.scripts) {
    page_scripts_.push_back(scripts::with_invoke_key(script, invoke_key_));
  }
  web_context_ = make_web_context();
  // Console pages are remote content: their web processes run in the engine's sandbox, which
  // must be on before the first of them starts (the builder has checked that it can start).
  webkit_web_context_set_sandbox_enabled(web_context_, TRUE);
  register_asset_scheme(web_context_, context_.assets);
  g_signal_connect(web_context_, "download-started", G_CALLBACK(on_download_started), this);
}

GtkApp::~GtkApp() {
  release_tab_process_seed();
  g_signal_handlers_disconnect_by_data(web_context_, this);
  tray_icons_.clear();
  windows_.clear();
  instance_.reset();
  g_object_unref(web_context_);
}

std::shared_ptr<Window> GtkApp::get_window(std::string_view label) {
  for (const auto& window : windows_) {
    if (window->label() == label && window->gtk_window()) return window;
  }
  return nullptr;
}

std::shared_ptr<WebView> GtkApp::get_webview(std::string_view label) {
  for (const auto& window : windows_) {
    for (const auto& webview : window->webviews()) {
      if (webview->label() == label) return webview;
    }
  }
  return nullptr;
}

Status GtkApp::emit(const EventName& event, std::string_view payload_json) {
  return emit_where({}, event, payload_json);
}

Status GtkApp::emit_to(std::string_view target, const EventName& event, std::string_view payload_json) {
  if (target.empty()) return fail("an event target needs a label");
  return emit_where(target, event, payload_json);
}

Status GtkApp::emit_where(std::string_view target, const EventName& event, std::string_view payload_json) {
  // The payload goes into the page's script as code: only JSON may pass.
  if (!nlohmann::json::accept(payload_json)) return fail("the payload of `" + event.str() + "` is not JSON");
  for (const auto& window : windows_) {
    for (const auto& webview : window->webviews()) {
      if (!target.empty() && webview->label() != target && window->label() != target) continue;
      const auto ids = webview->listeners().listeners(event.str());
      if (ids.empty()) continue;
      if (auto issued = webview->eval(bridge::event_script(event.str(), payload_json, ids)); !issued) {
        return issued;
      }
    }
  }
  // No listeners inside the application: the shell registers none.
  return {};
}

Result<MenuEntryHandle> GtkApp::new_menu_item(std::string id, std::string text, bool enabled,
                                              std::optional<std::string> accelerator) {
  return std::make_shared<const MenuEntry>(
      gtk_menus::menu_item_entry(std::move(id), std::move(text), enabled, accelerator));
}

Result<MenuEntryHandle> GtkApp::new_predefined_item(PredefinedItem kind) {
  return std::make_shared<const MenuEntry>(
      gtk_menus::predefined_entry(kind, context_.package_information.name));
}

Result<MenuEntryHandle> GtkApp::new_separator() {
  return std::make_shared<const MenuEntry>(gtk_menus::separator_entry());
}

Result<MenuEntryHandle> GtkApp::new_submenu(std::string text, bool enabled,
                                            std::vector<MenuEntryHandle> items) {
  return std::make_shared<const MenuEntry>(
      gtk_menus::submenu_entry(std::move(text), enabled, std::move(items)));
}

Result<MenuHandle> GtkApp::new_menu(std::vector<MenuEntryHandle> entries) {
  return std::make_shared<const Menu>(Menu{std::move(entries)});
}

Result<MenuHandle> GtkApp::set_app_menu(MenuHandle menu) {
  if (!menu) return fail("no menu to set");
  for (const auto& window : windows_) {
    if (!window->gtk_window()) continue;
    window->set_menu_bar(std::make_unique<gtk_menus::MenuBar>(*menu, menu_callbacks(), window->gtk_window()));
  }
  MenuHandle previous = std::move(app_menu_);
  app_menu_ = std::move(menu);
  return previous;
}

std::optional<Image> GtkApp::default_window_icon() const {
  const auto& icon = context_.default_window_icon;
  if (icon.rgba.empty()) return std::nullopt;
  return Image{icon.rgba, icon.width, icon.height};
}

Result<std::shared_ptr<TrayIcon>> GtkApp::build_tray_icon(TrayIconBuilder builder) {
  MenuEventHandler on_menu_event = builder.on_menu_event;
  auto icon =
      gtk_menus::GtkTrayIcon::build(std::static_pointer_cast<App>(shared_from_this()), std::move(builder),
                                    menu_callbacks(), instance_ ? instance_->session_bus() : nullptr);
  if (!icon) return std::unexpected(icon.error());
  if (on_menu_event) handlers_.menu_event.push_back(std::move(on_menu_event));
  tray_icons_.push_back(*icon);
  return std::shared_ptr<TrayIcon>(*icon);
}

void GtkApp::adopt_instance(std::unique_ptr<SingleInstance> instance) {
  instance_ = std::move(instance);
  if (!instance_) return;
  std::weak_ptr<App> weak = weak_from_this();
  instance_->on_activate([weak] {
    auto app = std::static_pointer_cast<GtkApp>(weak.lock());
    if (!app) return;
    const auto windows = app->windows_;  // showing may run handlers that change the list
    for (const auto& window : windows) {
      (void)window->show();
      (void)window->set_focus();
    }
  });
}

bool GtkApp::tray_icon_shown() const {
  return std::ranges::any_of(tray_icons_, [](const auto& icon) { return icon->shown(); });
}

void GtkApp::request_exit(int code) {
  if (exiting_) return;
  exiting_ = true;
  exit_code_ = code;
  gtk_menus::post_to_loop([] { gtk_main_quit(); });
}

Status GtkApp::start_process(const std::string& program, const std::vector<std::string>& args) {
  if (auto admitted = admit_page_request(); !admitted) return admitted;
  return spawn_detached(program, args, engine_variables_);
}

void GtkApp::start_tab_process() {
  // Launching a web process and getting it to its first page takes longer than making the
  // window, its menu and its status-bar icon. A blank page made first starts that process while
  // they are made; the first tab is made related to it and so finds the process ready. The page
  // has no scripts, no bridge and no widget: nothing can reach it, and it is gone once the setup
  // hook has run.
  tab_process_seed_ =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, nullptr));
  g_object_ref_sink(tab_process_seed_);
  // A view alone is given its process only when it first loads something.
  webkit_web_view_load_uri(tab_process_seed_, "about:blank");
}

void GtkApp::release_tab_process_seed() {
  // The tabs made from it keep the process alive; with no tab, the process ends with it.
  if (!tab_process_seed_) return;
  gtk_widget_destroy(GTK_WIDGET(tab_process_seed_));
  g_clear_object(&tab_process_seed_);
}

PageRequester GtkApp::swap_requester(PageRequester requester) {
  return std::exchange(requester_, std::move(requester));
}

Status GtkApp::admit_page_request() {
  auto webview = requester_.webview.lock();
  if (!webview || webview->admit_page_request(requester_.user_gesture)) return {};
  return fail("web view `" + webview->label() + "` asks to open pages elsewhere too often");
}

void GtkApp::on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  // The application writes no file of the user's: a download, from a link or from a response
  // that asks to be saved, would write one (or replace one of the same name).
  webkit_download_cancel(download);
  auto* self = static_cast<GtkApp*>(data);
  std::string label = "?";
  if (WebKitWebView* from = webkit_download_get_web_view(download)) {
    for (const auto& window : self->windows_) {
      for (const auto& webview : window->webviews()) {
        if (webview->widget() == GTK_WIDGET(from)) label = webview->label();
      }
    }
  }
  switch (self->download_log_.take(label)) {
    case bridge::Verdict::Admitted:
      std::fprintf(stderr, "tembrel-lite: refused a download in web view `%s`\n", label.c_str());
      break;
    case bridge::Verdict::RefusedFirst:
      std::fprintf(stderr,
                   "tembrel-lite: further refused downloads in web view `%s` are not logged for now\n",
                   label.c_str());
      break;
    case bridge::Verdict::Refused:
      break;
  }
}

void GtkApp::on_ready() {
  auto self = std::static_pointer_cast<GtkApp>(shared_from_this());
  start_tab_process();
  for (const auto& config : context_.configuration.windows) {
    if (!config.create) continue;
    auto window = std::make_shared<GtkShellWindow>(self, config);
    windows_.push_back(window);
    WebViewBuilder own;
    own.label = config.label;
    own.url = AppPage{config.url};
    own.javascript = !config.javascriptDisabled;
    own.devtools = config.devtools;
    own.user_agent = config.userAgent;
    window->start(std::move(own));
  }
  if (handlers_.setup) {
    if (auto done = handlers_.setup(self); !done) {
      fatal("Failed to setup app: error encountered during setup hook: " + done.error().message);
    }
  }
  release_tab_process_seed();
  for (const auto& window : windows_) window->reveal();
}

void GtkApp::dispatch_page_message(const std::shared_ptr<GtkShellWebView>& caller, std::string_view text) {
  route_page_message(*this, invoke_key_, handlers_.command, caller, text);
}

void GtkApp::dispatch_window_event(const std::shared_ptr<GtkShellWindow>& window, const WindowEvent& event) {
  const auto handlers = handlers_.window_event;  // a handler may add another
  for (const auto& handler : handlers) handler(window, event);
}

void GtkApp::forget_window(const GtkShellWindow* window) {
  std::erase_if(windows_, [window](const auto& held) { return held.get() == window; });
  // Without a window there is nothing left to bring back.
  if (windows_.empty()) request_exit(0);
}

void GtkApp::dispatch_menu_event(const std::string& id) {
  auto self = shared_from_this();
  const auto handlers = handlers_.menu_event;
  for (const auto& handler : handlers) handler(self, MenuEvent{id});
}

void GtkApp::run_predefined(PredefinedItem kind) {
  if (kind == PredefinedItem::Quit) {
    request_exit(0);
    return;
  }
  // Editing items act on the web view that has the keyboard focus.
  for (const auto& window : windows_) {
    if (!window->gtk_window() || !gtk_window_is_active(window->gtk_window())) continue;
    GtkWidget* focus = gtk_window_get_focus(window->gtk_window());
    if (!focus || !WEBKIT_IS_WEB_VIEW(focus)) continue;
    const char* command = nullptr;
    switch (kind) {
      case PredefinedItem::Undo:
        command = WEBKIT_EDITING_COMMAND_UNDO;
        break;
      case PredefinedItem::Redo:
        command = WEBKIT_EDITING_COMMAND_REDO;
        break;
      case PredefinedItem::Cut:
        command = WEBKIT_EDITING_COMMAND_CUT;
        break;
      case PredefinedItem::Copy:
        command = WEBKIT_EDITING_COMMAND_COPY;
        break;
      case PredefinedItem::Paste:
        command = WEBKIT_EDITING_COMMAND_PASTE;
        break;
      case PredefinedItem::SelectAll:
        command = WEBKIT_EDITING_COMMAND_SELECT_ALL;
        break;
      case PredefinedItem::Quit:
      case PredefinedItem::Separator:
        break;
    }
    if (command) webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(focus), command);
  }
}

gtk_menus::MenuCallbacks GtkApp::menu_callbacks() {
  std::weak_ptr<App> weak = weak_from_this();
  gtk_menus::MenuCallbacks callbacks;
  callbacks.on_item = [weak](const std::string& id) {
    if (auto app = std::static_pointer_cast<GtkApp>(weak.lock())) app->dispatch_menu_event(id);
  };
  callbacks.on_predefined = [weak](PredefinedItem kind) {
    if (auto app = std::static_pointer_cast<GtkApp>(weak.lock())) app->run_predefined(kind);
  };
  return callbacks;
}

}  // namespace tembrel::platform::gtk
