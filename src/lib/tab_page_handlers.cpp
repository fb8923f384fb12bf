#include "src/lib/tab_page_handlers.hpp"

#include <algorithm>
#include <array>

#include "src/lib/console_url.hpp"
#include "src/lib/json_text.hpp"
#include "src/lib/tab_operations.hpp"

namespace tembrel::shell {

using platform::AppHandle;

const std::string_view SYSTEM_OPENER = TEMBREL_OPENER;

platform::Status emit_tab_loading(const AppHandle& app, const TabLoadingPayload& payload) {
  auto name = platform::EventName::make(TAB_LOADING_EVENT);
  if (!name) return std::unexpected(name.error());
  nlohmann::ordered_json object;
  object["label"] = payload.label;
  object["loading"] = payload.loading;
  std::string text;
  text.reserve(128);
  if (auto written = write_json_text(object, text); !written) return written;
  return app->emit(*name, text);
}

bool is_console_host(const platform::Url& url) {
  const auto& host = url.host();
  return host && host == console_url().host();
}

void open_in_system_browser(const AppHandle& app, const platform::Url& url) {
  static constexpr std::array<std::string_view, 3> handed_over{"http", "https", "mailto"};
  if (std::ranges::find(handed_over, url.scheme()) == handed_over.end()) return;
  (void)app->start_process(std::string(SYSTEM_OPENER), {url.str()});
}

void handle_tab_page_load(const AppHandle& app, const std::shared_ptr<platform::WebView>& webview,
                          const platform::PageLoadEvent& event) {
  TabLoadingPayload payload{webview->label(), event.kind == platform::PageLoadKind::Started};
  (void)emit_tab_loading(app, payload);
}

void handle_tab_page_load_once(AppHandle app, std::shared_ptr<platform::WebView> webview,
                               platform::PageLoadEvent event) {
  handle_tab_page_load(app, webview, event);
}

bool handle_tab_navigation(const AppHandle& app, const platform::Url& url) {
  if (is_console_host(url)) return true;
  open_in_system_browser(app, url);
  return false;
}

bool handle_tab_navigation_once(AppHandle app, platform::Url url) {
  return handle_tab_navigation(app, url);
}

platform::NewWindowResponse handle_tab_new_window(const AppHandle& app, const platform::Url& url,
                                                  platform::NewWindowFeatures features) {
  if (is_console_host(url)) {
    (void)create_tab(app, url);
  } else {
    open_in_system_browser(app, url);
  }
  features = {};
  return platform::NewWindowResponse::Deny;
}

platform::NewWindowResponse handle_tab_new_window_once(AppHandle app, platform::Url url,
                                                       platform::NewWindowFeatures features) {
  return handle_tab_new_window(app, url, std::move(features));
}

}  // namespace tembrel::shell
