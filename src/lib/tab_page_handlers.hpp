#pragma once
// The three handlers every tab web view carries: loading state for the tab bar, navigation kept
// on the console host, and new-window requests turned into tabs. Each has a repeatable form
// and a single-call form that consumes its arguments (and with them its copy of the app).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app.hpp"

namespace tembrel::shell {

inline constexpr std::string_view TAB_LOADING_EVENT = "tab-loading";

// The system command that shows an address in the default browser.
extern const std::string_view SYSTEM_OPENER;

struct TabLoadingPayload {
  std::string label;
  bool loading = false;
};

// {"label":…,"loading":true|false} to every page that listens for "tab-loading".
platform::Status emit_tab_loading(const platform::AppHandle& app, const TabLoadingPayload& payload);

// True exactly for a web address (http or https, any port) whose host is the console host, byte
// for byte. A tab shows web pages only: the app's own pages and local files stay out of its reach
// even under the console host's name.
bool is_console_host(const platform::Url& url);

// What of a mailto address may reach a mail client: the addresses and the to, cc, bcc, subject
// and body fields, nothing else (some clients attach the local file that a page names). Nothing
// for an address that is not a plain mailto one.
std::optional<std::string> mail_address_for_hand_off(const platform::Url& url);

// Hands the address to the system command, without a shell and without waiting. Only web and
// mail addresses are handed over: a remote page must not reach local files or registered
// programs through it.
void open_in_system_browser(const platform::AppHandle& app, const platform::Url& url);

void handle_tab_page_load(const platform::AppHandle& app, const std::shared_ptr<platform::WebView>& webview,
                          const platform::PageLoadEvent& event);
void handle_tab_page_load_once(platform::AppHandle app, std::shared_ptr<platform::WebView> webview,
                               platform::PageLoadEvent event);

// True lets the tab go there; false keeps it where it is and opens the browser instead.
bool handle_tab_navigation(const platform::AppHandle& app, const platform::Url& url);
bool handle_tab_navigation_once(platform::AppHandle app, platform::Url url);

// Always denies: a console-host address opens as a new tab, any other in the browser.
platform::NewWindowResponse handle_tab_new_window(const platform::AppHandle& app, const platform::Url& url,
                                                  platform::NewWindowFeatures features);
platform::NewWindowResponse handle_tab_new_window_once(platform::AppHandle app, platform::Url url,
                                                       platform::NewWindowFeatures features);

}  // namespace tembrel::shell
