/*
 * Holds the fixed tables of command names from which the permission manifests are built. Each
 * plugin has two arrays, one with its whole command list and one with the names its default set
 * allows, and the plugins table ties each pair to a manifest name. The two accessors hand out
 * spans over arrays with static storage, so the views stay valid for the whole run. A new command
 * belongs in its plugin's command array, and in the default array only if the default set should
 * allow it.
 */
#include "context/plugin_commands.hpp"

#include <array>

namespace tembrel::context {
namespace {

using namespace std::string_view_literals;

// "toolkit_version" is the command that reports the platform's own version.
constexpr std::array app_commands = {
    "app_hide"sv,
    "app_show"sv,
    "bundle_type"sv,
    "default_window_icon"sv,
    "fetch_data_store_identifiers"sv,
    "identifier"sv,
    "name"sv,
    "register_listener"sv,
    "remove_data_store"sv,
    "remove_listener"sv,
    "set_app_theme"sv,
    "set_dock_visibility"sv,
    "supports_multiple_windows"sv,
    "toolkit_version"sv,
    "version"sv,
};
// Eight of the fifteen commands are here. app_hide, app_show, default_window_icon,
// fetch_data_store_identifiers, remove_data_store, set_app_theme and set_dock_visibility are left
// out, so each needs a permission beyond the default set.
constexpr std::array app_defaults = {
    "version"sv,         "name"sv,
    "toolkit_version"sv, "identifier"sv,
    "bundle_type"sv,     "register_listener"sv,
    "remove_listener"sv, "supports_multiple_windows"sv,
};

// The sv suffix makes the deduced element type std::string_view; plain literals would give const
// char*, and the array would no longer convert to the span in PluginCommands. The length is
// deduced too.
constexpr std::array event_commands = {"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};
// The order carries over into the default set, whose members become allow-listen, allow-unlisten,
// allow-emit and allow-emit-to.
constexpr std::array event_defaults = {"listen"sv, "unlisten"sv, "emit"sv, "emit_to"sv};

constexpr std::array image_commands = {"from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv};
// Covers all five image commands; one added above stays outside the default set until it is added
// here too.
constexpr std::array image_defaults = {"new"sv, "from_bytes"sv, "from_path"sv, "rgba"sv, "size"sv};

// set_as_window_menu precedes set_as_windows_menu_for_nsapp because "_" is 0x5F and "s" is 0x73.
constexpr std::array menu_commands = {
    "append"sv,
    "create_default"sv,
    "get"sv,
    "insert"sv,
    "is_checked"sv,
    "is_enabled"sv,
    "items"sv,
    "new"sv,
    "popup"sv,
    "prepend"sv,
    "remove"sv,
    "remove_at"sv,
    "set_accelerator"sv,
    "set_as_app_menu"sv,
    "set_as_help_menu_for_nsapp"sv,
    "set_as_window_menu"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_checked"sv,
    "set_enabled"sv,
    "set_icon"sv,
    "set_text"sv,
    "text"sv,
};
// All twenty-two menu commands, spelled as above: set_as_app_menu becomes the member
// allow-set-as-app-menu, which must equal the identifier made from the command array.
constexpr std::array menu_defaults = {
    "new"sv,
    "append"sv,
    "prepend"sv,
    "insert"sv,
    "remove"sv,
    "remove_at"sv,
    "items"sv,
    "get"sv,
    "popup"sv,
    "create_default"sv,
    "set_as_app_menu"sv,
    "set_as_window_menu"sv,
    "text"sv,
    "set_text"sv,
    "is_enabled"sv,
    "set_enabled"sv,
    "set_accelerator"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_as_help_menu_for_nsapp"sv,
    "is_checked"sv,
    "set_checked"sv,
    "set_icon"sv,
};

constexpr std::array path_commands = {
    "basename"sv, "dirname"sv,   "extname"sv, "is_absolute"sv,
    "join"sv,     "normalize"sv, "resolve"sv, "resolve_directory"sv,
};
constexpr std::array path_defaults = {
    "resolve_directory"sv, "resolve"sv, "normalize"sv, "join"sv,
    "dirname"sv,           "extname"sv, "basename"sv,  "is_absolute"sv,
};

constexpr std::array resources_commands = {"close"sv};
constexpr std::array resources_defaults = {"close"sv};

// Names such as new and set_icon occur in other plugins as well. They do not collide, since each
// plugin's permissions are filed in a manifest of its own.
constexpr std::array tray_commands = {
    "get_by_id"sv,
    "new"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_menu"sv,
    "set_show_menu_on_left_click"sv,
    "set_temp_dir_path"sv,
    "set_title"sv,
    "set_tooltip"sv,
    "set_visible"sv,
};
constexpr std::array tray_defaults = {
    "new"sv,
    "get_by_id"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_menu"sv,
    "set_tooltip"sv,
    "set_title"sv,
    "set_visible"sv,
    "set_temp_dir_path"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_show_menu_on_left_click"sv,
};

constexpr std::array webview_commands = {
    "clear_all_browsing_data"sv,
    "create_webview"sv,
    "create_webview_window"sv,
    "get_all_webviews"sv,
    "internal_toggle_devtools"sv,
    "print"sv,
    "reparent"sv,
    "set_webview_auto_resize"sv,
    "set_webview_background_color"sv,
    "set_webview_focus"sv,
    "set_webview_position"sv,
    "set_webview_size"sv,
    "set_webview_zoom"sv,
    "webview_close"sv,
    "webview_hide"sv,
    "webview_position"sv,
    "webview_show"sv,
    "webview_size"sv,
};
// Only four of the eighteen commands. Creating, closing, moving, resizing or reparenting a
// webview, printing and clearing browsing data all need permissions beyond the default set.
constexpr std::array webview_defaults = {
    "get_all_webviews"sv,
    "webview_position"sv,
    "webview_size"sv,
    "internal_toggle_devtools"sv,
};

constexpr std::array window_commands = {
    "activity_name"sv,
    "available_monitors"sv,
    "center"sv,
    "close"sv,
    "create"sv,
    "current_monitor"sv,
    "cursor_position"sv,
    "destroy"sv,
    "get_all_windows"sv,
    "hide"sv,
    "inner_position"sv,
    "inner_size"sv,
    "internal_toggle_maximize"sv,
    "is_always_on_top"sv,
    "is_closable"sv,
    "is_decorated"sv,
    "is_enabled"sv,
    "is_focused"sv,
    "is_fullscreen"sv,
    "is_maximizable"sv,
    "is_maximized"sv,
    "is_minimizable"sv,
    "is_minimized"sv,
    "is_resizable"sv,
    "is_visible"sv,
    "maximize"sv,
    "minimize"sv,
    "monitor_from_point"sv,
    "outer_position"sv,
    "outer_size"sv,
    "primary_monitor"sv,
    "request_user_attention"sv,
    "scale_factor"sv,
    "scene_identifier"sv,
    "set_always_on_bottom"sv,
    "set_always_on_top"sv,
    "set_background_color"sv,
    "set_badge_count"sv,
    "set_badge_label"sv,
    "set_closable"sv,
    "set_content_protected"sv,
    "set_cursor_grab"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_cursor_visible"sv,
    "set_decorations"sv,
    "set_effects"sv,
    "set_enabled"sv,
    "set_focus"sv,
    "set_focusable"sv,
    "set_fullscreen"sv,
    "set_icon"sv,
    "set_ignore_cursor_events"sv,
    "set_max_size"sv,
    "set_maximizable"sv,
    "set_min_size"sv,
    "set_minimizable"sv,
    "set_overlay_icon"sv,
    "set_position"sv,
    "set_progress_bar"sv,
    "set_resizable"sv,
    "set_shadow"sv,
    "set_simple_fullscreen"sv,
    "set_size"sv,
    "set_size_constraints"sv,
    "set_skip_taskbar"sv,
    "set_theme"sv,
    "set_title"sv,
    "set_title_bar_style"sv,
    "set_visible_on_all_workspaces"sv,
    "show"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "theme"sv,
    "title"sv,
    "toggle_maximize"sv,
    "unmaximize"sv,
    "unminimize"sv,
};
// Has every is_ command but no set_ command. internal_toggle_maximize is included while
// toggle_maximize, maximize and unmaximize are not, so those three need permissions of their own,
// as do close, destroy and create.
constexpr std::array window_defaults = {
    "get_all_windows"sv,    "scale_factor"sv,
    "inner_position"sv,     "outer_position"sv,
    "inner_size"sv,         "outer_size"sv,
    "is_fullscreen"sv,      "is_minimized"sv,
    "is_maximized"sv,       "is_focused"sv,
    "is_decorated"sv,       "is_resizable"sv,
    "is_maximizable"sv,     "is_minimizable"sv,
    "is_closable"sv,        "is_visible"sv,
    "is_enabled"sv,         "title"sv,
    "current_monitor"sv,    "primary_monitor"sv,
    "monitor_from_point"sv, "available_monitors"sv,
    "cursor_position"sv,    "theme"sv,
    "is_always_on_top"sv,   "activity_name"sv,
    "scene_identifier"sv,   "internal_toggle_maximize"sv,
};

constexpr std::array notification_commands = {
    "batch"sv,
    "cancel"sv,
    "check_permissions"sv,
    "create_channel"sv,
    "delete_channel"sv,
    "get_active"sv,
    "get_pending"sv,
    "is_permission_granted"sv,
    "list_channels"sv,
    "notify"sv,
    "permission_state"sv,
    "register_action_types"sv,
    "register_listener"sv,
    "remove_active"sv,
    "request_permission"sv,
    "show"sv,
};
// The same sixteen names as the command array, so the default set allows the whole plugin.
constexpr std::array notification_defaults = {
    "is_permission_granted"sv,
    "request_permission"sv,
    "notify"sv,
    "register_action_types"sv,
    "register_listener"sv,
    "cancel"sv,
    "get_pending"sv,
    "remove_active"sv,
    "get_active"sv,
    "check_permissions"sv,
    "show"sv,
    "batch"sv,
    "list_channels"sv,
    "delete_channel"sv,
    "create_channel"sv,
    "permission_state"sv,
};

// The size is written out here, unlike in the arrays above. An eleventh entry does not compile
// until it is raised, while a size above the number of entries would add blank ones with no name
// and no commands.
constexpr std::array<PluginCommands, 10> plugins = {{
    {"core:app", app_commands, app_defaults},
    {"core:event", event_commands, event_defaults},
    {"core:image", image_commands, image_defaults},
    {"core:menu", menu_commands, menu_defaults},
    {"core:path", path_commands, path_defaults},
    {"core:resources", resources_commands, resources_defaults},
    {"core:tray", tray_commands, tray_defaults},
    {"core:webview", webview_commands, webview_defaults},
    {"core:window", window_commands, window_defaults},
    {"notification", notification_commands, notification_defaults},
}};

// One reference for each of the nine core plugins; "core:path:default" means the set "default" of
// the manifest "core:path". The notification plugin is not among them, so the core default set
// does not bring in its permissions. A new core plugin needs a line here as well as in the table
// above.
constexpr std::array core_defaults = {
    "core:path:default"sv,      "core:event:default"sv, "core:window:default"sv,
    "core:webview:default"sv,   "core:app:default"sv,   "core:image:default"sv,
    "core:resources:default"sv, "core:menu:default"sv,  "core:tray:default"sv,
};

}  // namespace

std::span<const PluginCommands> plugin_commands() {
  return plugins;
}

std::span<const std::string_view> core_default_set_members() {
  return core_defaults;
}

}  // namespace tembrel::context
