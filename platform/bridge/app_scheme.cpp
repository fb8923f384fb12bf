/*
 * Builds page addresses and asset keys from paths, picks content types, and decides whether an
 * address belongs to the app. The origin and page checks parse the address first and compare the
 * normalised text with what app_page_uri builds, so both sides share one spelling. Text that does
 * not parse is never the app's.
 */
#include "platform/bridge/app_scheme.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/url.hpp"

namespace tembrel::platform::bridge {
namespace {

// Folds ASCII letters only, whatever the locale.
bool iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return lower(x) == lower(y);
  });
}

bool ends_with_ci(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && iequals(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

std::string app_page_uri(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string uri(APP_SCHEME);
  uri.append("://").append(APP_HOST).append("/").append(path);
  return uri;
}

std::optional<std::string> asset_key_for_path(std::string_view path) {
  if (path.empty() || path == "/") return std::nullopt;
  std::string key;
  if (path.front() != '/') key.push_back('/');
  key.append(path);
  return key;
}

std::string_view content_type_for_key(std::string_view key) {
  // The dot is part of each suffix and the whole suffix must match, so "data.json" is not taken
  // for ".js" and the order of the rows does not matter.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> types{{
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
  }};
  for (const auto& [extension, type] : types) {
    if (ends_with_ci(key, extension)) return type;
  }
  return "application/octet-stream";
}

bool is_app_origin(std::string_view uri) {
  const auto url = Url::parse(uri);
  // The parser writes the scheme and host in lower case and the user and port between "//"
  // and the host's end, so one prefix says it all.
  return url && url->str().starts_with(app_page_uri(""));
}

bool is_app_page(std::string_view uri, std::string_view path) {
  const auto url = Url::parse(uri);
  if (!url) return false;
  const std::string_view text = url->str();
  // Without a "#" the whole text is compared. A query is kept, so it makes the address differ.
  return text.substr(0, text.find('#')) == app_page_uri(path);
}

}  // namespace tembrel::platform::bridge
