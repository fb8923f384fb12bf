#pragma once
// The application's own pages: the custom scheme that serves them from the asset table, and
// the app's own origin, the only place a local page can be.

#include <optional>
#include <string>
#include <string_view>

namespace tembrel::platform::bridge {

inline constexpr std::string_view APP_SCHEME = "tembrel";
// The one host of the app scheme: every other host names nothing.
inline constexpr std::string_view APP_HOST = "localhost";

// "chrome.html" -> "tembrel://localhost/chrome.html".
std::string app_page_uri(std::string_view path);

// The asset key of a request's path on the app scheme: "/chrome.html" for "/chrome.html" and
// for "chrome.html". Nothing for an empty path, which names no page.
std::optional<std::string> asset_key_for_path(std::string_view path);

// The content type by the key's extension; HTML pages are served as UTF-8.
std::string_view content_type_for_key(std::string_view key);

// True exactly for an address of the app's own origin: the app scheme with its one host, and
// neither user information nor a port.
bool is_app_origin(std::string_view uri);

// True when the address is the app page at `path` on the app's own origin, whatever fragment it
// names: the one place a web view made for that page may go.
bool is_app_page(std::string_view uri, std::string_view path);

}  // namespace tembrel::platform::bridge
