#pragma once
// The application's own pages: the custom scheme that serves them from the asset table, and
// the one rule that makes a page local.

#include <optional>
#include <string>
#include <string_view>

namespace tembrel::platform::bridge {

inline constexpr std::string_view APP_SCHEME = "tembrel";

// "chrome.html" -> "tembrel://localhost/chrome.html".
std::string app_page_uri(std::string_view path);

// The asset key of a request's path on the app scheme: "/chrome.html" for "/chrome.html" and
// for "chrome.html". Nothing for an empty path, which names no page.
std::optional<std::string> asset_key_for_path(std::string_view path);

// The content type by the key's extension; HTML pages are served as UTF-8.
std::string_view content_type_for_key(std::string_view key);

// A page is local exactly when the address its web view committed is on the app scheme.
bool is_local_page(std::string_view committed_uri);

}  // namespace tembrel::platform::bridge
