#pragma once
// The setup hook: application menu, status-bar icon and menu, first tab.

#include "platform/app.hpp"
#include "platform/tray.hpp"

namespace tembrel::shell {

inline constexpr std::string_view TRAY_ID = "main-tray";
inline constexpr std::string_view TRAY_TOOLTIP = "Tembrel Lite";

// Any step that fails ends the hook with that step's error; a missing default window icon
// stops the program ("缺少窗口图标").
platform::Status setup_shell(const platform::AppHandle& app);

// A status-bar icon builder with id "main-tray" and the platform's defaults otherwise.
platform::TrayIconBuilder new_main_tray_builder();
platform::TrayIconBuilder set_tray_tooltip(platform::TrayIconBuilder builder);

}  // namespace tembrel::shell
