/*
 * Turns menu, icon and window events into actions on the tabs and the main window. The menu
 * handlers compare the event's id with the ids given to the entries in setup.cpp, and an unknown
 * id falls through without effect, which is why both can be handed the same event. No handler
 * keeps data of its own: the window, the tab list and the active tab are looked up anew for each
 * event.
 */
#include "src/lib/event_handlers.hpp"

#include <string>
#include <vector>

#include "src/lib/shell_state.hpp"
#include "src/lib/tab_geometry.hpp"
#include "src/lib/tab_operations.hpp"

namespace tembrel::shell {
namespace {

using platform::AppHandle;

void show_main_window(const AppHandle& app) {
  if (auto window = main_window(app)) {
    (void)window->show();
    (void)window->set_focus();
  }
}

void lay_out_tabs(const AppHandle& app) {
  const auto window_size = main_window_logical_size(app);
  if (!window_size) return;
  // Copying the labels lets the web view calls below run after with_shell_state has returned. A
  // tab may be gone by then, so each label is looked up again.
  const auto labels = with_shell_state(app, [](const ShellState& state) {
    std::vector<std::string> copy;
    copy.reserve(state.tabs.size());
    for (const TabEntry& tab : state.tabs) copy.push_back(tab.label);
    return copy;
  });
  // One size serves all tabs, so those in the background are resized along with the active one.
  const platform::LogicalSize size = tab_size_for_window(*window_size);
  for (const std::string& label : labels) {
    auto webview = app->get_webview(label);
    if (!webview) continue;  // closed meanwhile
    (void)webview->set_position(TAB_POSITION);
    (void)webview->set_size(size);
  }
}

}  // namespace

void handle_app_menu_event(const AppHandle& app, const platform::MenuEvent& event) {
  if (event.id == "reload") {
    reload_active_tab(app);
  } else if (event.id == "new-tab") {
    (void)create_tab(app);
  } else if (event.id == "close-tab") {
    // With no active tab the same command hides the window, which does not exit the program.
    if (auto label = active_tab_label(app)) {
      close_tab(app, *label);
    } else if (auto window = main_window(app)) {
      (void)window->hide();
    }
  }
}

void handle_app_menu_event_once(AppHandle app, platform::MenuEvent event) {
  handle_app_menu_event(app, event);
}

void handle_tray_menu_event(const AppHandle& app, const platform::MenuEvent& event) {
  if (event.id == "tray-show") {
    show_main_window(app);
  } else if (event.id == "tray-reload") {
    reload_active_tab(app);
  } else if (event.id == "tray-quit") {
    app->request_exit(0);
  }
}

void handle_tray_menu_event_once(AppHandle app, platform::MenuEvent event) {
  handle_tray_menu_event(app, event);
}

void handle_tray_icon_event(const std::shared_ptr<platform::TrayIcon>& tray,
                            const platform::TrayIconEvent& event) {
  const auto* click = std::get_if<platform::TrayClick>(&event);
  if (click && click->button == platform::MouseButton::Left && click->state == platform::ButtonState::Up) {
    show_main_window(tray->app());
  }
}

void handle_tray_icon_event_once(std::shared_ptr<platform::TrayIcon> tray, platform::TrayIconEvent event) {
  handle_tray_icon_event(tray, event);
}

void handle_window_event(const std::shared_ptr<platform::Window>& window,
                         const platform::WindowEvent& event) {
  if (std::holds_alternative<platform::WindowResized>(event)) {
    // The size is read from the window, not the event: the event may be stale by now.
    lay_out_tabs(window->app());
  } else if (const auto* close = std::get_if<platform::WindowCloseRequested>(&event)) {
    (void)window->hide();
    // Hiding does not answer the request; without prevent_close() the close would go ahead. An
    // event that carries no request just hides the window.
    if (close->request) close->request->prevent_close();
  }
}

void handle_window_event_once(std::shared_ptr<platform::Window> window, platform::WindowEvent event) {
  handle_window_event(window, event);
}

}  // namespace tembrel::shell
