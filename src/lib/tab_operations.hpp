#pragma once
// The operations that change which tabs exist and which one is shown. All run on the main
// thread; each ends with "tabs-changed" when it changed the list or the active tab.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app.hpp"

namespace tembrel::shell {

inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";
inline constexpr std::string_view TAB_TITLE = "工作台";
inline constexpr std::string_view RELOAD_SCRIPT = "location.reload()";

std::shared_ptr<platform::Window> main_window(const platform::AppHandle& app);

// The window's inner size in logical pixels; nothing when there is no window or its size
// cannot be read. An unreadable scale factor counts as 1.0.
std::optional<platform::LogicalSize> main_window_logical_size(const platform::AppHandle& app);

// Opens a tab on `url`, or on the console page, and makes it active. Returns its label.
platform::Result<std::string> create_tab(const platform::AppHandle& app,
                                         std::optional<platform::Url> url = {});

// A label that names no open tab is ignored.
void switch_tab(const platform::AppHandle& app, std::string_view label);
void close_tab(const platform::AppHandle& app, std::string_view label);

void reload_active_tab(const platform::AppHandle& app);

}  // namespace tembrel::shell
