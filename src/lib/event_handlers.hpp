#pragma once
// The application menu, status-bar menu, status-bar icon and window event handlers. Each acts on
// its own ids or event kinds only and drops every result. Each has a single-call form that
// consumes its arguments.

#include <memory>

#include "platform/app.hpp"
#include "platform/events.hpp"
#include "platform/tray.hpp"

namespace tembrel::shell {

// Menu events of both menus reach both menu handlers.
void handle_app_menu_event(const platform::AppHandle& app, const platform::MenuEvent& event);
void handle_app_menu_event_once(platform::AppHandle app, platform::MenuEvent event);

void handle_tray_menu_event(const platform::AppHandle& app, const platform::MenuEvent& event);
void handle_tray_menu_event_once(platform::AppHandle app, platform::MenuEvent event);

// A left-button release shows and focuses the window; nothing else does anything.
void handle_tray_icon_event(const std::shared_ptr<platform::TrayIcon>& tray,
                            const platform::TrayIconEvent& event);
void handle_tray_icon_event_once(std::shared_ptr<platform::TrayIcon> tray, platform::TrayIconEvent event);

// A resize lays the tabs out again; a close request hides the window instead.
void handle_window_event(const std::shared_ptr<platform::Window>& window, const platform::WindowEvent& event);
void handle_window_event_once(std::shared_ptr<platform::Window> window, platform::WindowEvent event);

}  // namespace tembrel::shell
