/*
 * Decides what a tab's page may do and reports its loading state. A navigation or new-window
 * request first goes through is_console_host: a match stays in the tab or opens another through
 * create_tab, the rest goes to open_in_system_browser, which passes on web addresses whole and
 * mailto addresses filtered, and silently drops other schemes. Page-load events take a separate
 * path and become JSON sent to the listening pages. The single-call forms delegate to the
 * repeatable ones.
 */
#include "src/lib/tab_page_handlers.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "src/lib/console_url.hpp"
#include "src/lib/json_text.hpp"
#include "src/lib/tab_operations.hpp"

namespace tembrel::shell {

using platform::AppHandle;

const std::string_view SYSTEM_OPENER = TEMBREL_OPENER;

platform::Status emit_tab_loading(const AppHandle& app, const TabLoadingPayload& payload) {
  auto name = platform::EventName::make(TAB_LOADING_EVENT);
  if (!name) return std::unexpected(name.error());
  // ordered_json keeps insertion order, so label comes before loading in the text.
  nlohmann::ordered_json object;
  object["label"] = payload.label;
  object["loading"] = payload.loading;
  std::string text;
  text.reserve(128);
  if (auto written = write_json_text(object, text); !written) return written;
  return app->emit(*name, text);
}

namespace {

bool is_web_address(const platform::Url& url) {
  return url.scheme() == "http" || url.scheme() == "https";
}

bool iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

bool is_console_host(const platform::Url& url) {
  const auto& host = url.host();
  // Without the test for a host, two absent ones would compare equal. The port is not compared.
  return is_web_address(url) && host && host == console_url().host();
}

std::optional<std::string> mail_address_for_hand_off(const platform::Url& url) {
  if (url.scheme() != "mailto" || url.host()) return std::nullopt;
  std::string_view text = url.str();
  // The fragment goes first, so a "?" behind the "#" is not taken for the start of the fields.
  text = text.substr(0, text.find('#'));
  const auto question = text.find('?');
  const std::string_view address = text.substr(0, question);
  // A mail client that decodes the address before it splits off the fields would read an
  // escaped "?" as the start of fields of the page's choosing.
  if (address.find("%3F") != std::string_view::npos || address.find("%3f") != std::string_view::npos) {
    return std::nullopt;
  }
  static constexpr std::array<std::string_view, 5> kept{"to", "cc", "bcc", "subject", "body"};
  std::string handed(address);
  std::string_view fields =
      question == std::string_view::npos ? std::string_view() : text.substr(question + 1);
  // For "mailto:x?attach=f&Subject=Hi&cc=y#n" the loop drops attach, keeps Subject behind "?" and
  // cc behind "&", and the result is "mailto:x?Subject=Hi&cc=y".
  char separator = '?';
  while (!fields.empty()) {
    const auto end = fields.find('&');
    const std::string_view field = fields.substr(0, end);
    // Names are compared undecoded, so an escaped spelling of a kept name is dropped too. A field
    // without "=" counts as a name as a whole.
    const std::string_view name = field.substr(0, field.find('='));
    if (std::ranges::any_of(kept, [&](std::string_view known) { return iequals(name, known); })) {
      handed.append(1, separator).append(field);
      separator = '&';
    }
    fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
  }
  return handed;
}

void open_in_system_browser(const AppHandle& app, const platform::Url& url) {
  std::optional<std::string> handed;
  if (is_web_address(url)) {
    handed = url.str();
  } else {
    handed = mail_address_for_hand_off(url);
  }
  // Empty for other schemes and for refused mailto addresses: no process starts.
  if (!handed) return;
  (void)app->start_process(std::string(SYSTEM_OPENER), {*std::move(handed)});
}

void handle_tab_page_load(const AppHandle& app, const std::shared_ptr<platform::WebView>& webview,
                          const platform::PageLoadEvent& event) {
  // Any kind other than Started counts as loading finished.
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
