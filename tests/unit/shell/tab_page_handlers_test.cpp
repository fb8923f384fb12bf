/*
 * Checks where a page's request to navigate or open a window ends up: console pages stay in tabs,
 * other web addresses and mail addresses go to the system opener, and the remaining schemes are
 * dropped. A hand-off shows as a start_process entry in the call log, a new tab as a change of the
 * shell state, and page loading as a tab-loading event. The handlers are called directly and also
 * through the callbacks stored in a tab's builder, which proves that create_tab connects them.
 * Test addresses are built from the console URL's own host, so they follow it when it changes.
 */
#include "src/lib/tab_page_handlers.hpp"

#include "src/lib/console_url.hpp"
#include "src/lib/tab_operations.hpp"
#include "tests/unit/shell/shell_fixture.hpp"

namespace tembrel::shell {
namespace {

using TabPageHandlersTest = ShellTest;

const std::string& console_host() {
  return *console_url().host();
}

// ASSERT macros need a function returning void, so a bad address is recorded as a non-fatal
// failure and the console URL stands in to let the test go on.
platform::Url url(const std::string& text) {
  auto parsed = platform::Url::parse(text);
  if (!parsed) ADD_FAILURE() << "does not parse: " << text;
  return parsed.value_or(console_url());
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(IsConsoleHost, OnlyTheConsoleHostItself) {
  const std::string& host = console_host();
  // Port, path and user info do not matter, and neither does the case of host or scheme. The host
  // must match as a whole: a subdomain, the parent domain (the host without its first label) and
  // the host followed by a further domain are refused. So are addresses where the name stands
  // outside the host, as in the user part before "@" or in the query.
  const std::pair<std::string, bool> cases[] = {
      {std::string(CONSOLE_URL), true},
      {"http://" + host + "/other", true},
      {"https://" + host + ":8443/x?y#z", true},
      {"https://user:pw@" + host + "/", true},
      {"https://" + upper(host) + "/", true},
      {"https://sub." + host + "/", false},
      {"https://" + host.substr(host.find('.') + 1) + "/", false},
      {"https://" + host + ".evil.example/", false},
      {"https://" + host + "@evil.example/", false},
      {"https://evil.example/?" + host, false},
      {"data:text/html,hi", false},
      {"mailto:someone@" + host, false},
      // a tab shows web pages only, whatever host the address names
      {"HTTPS://" + host + "/", true},
      {"tembrel://" + host + "/chrome.html", false},
      {"file://" + host + "/etc/hostname", false},
      {"ws://" + host + "/", false},
      {"ftp://" + host + "/", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(is_console_host(url(text)), expected) << text;
}

// Yields "program address" for each launch tried, including those the double makes fail.
std::vector<std::string> opened(const testing::RecordingApp& app) {
  std::vector<std::string> out;
  for (const auto& call : app.calls)
    if (call.op == "start_process") out.push_back(call.target + " " + call.detail);
  return out;
}

TEST_F(TabPageHandlersTest, NavigationStaysOnTheConsoleAndHandsWebAddressesToTheBrowser) {
  // The two flags are not opposites: a refused address may be handed over or dropped, and the rows
  // with both false cover dropping.
  struct Case {
    std::string address;
    bool allowed;
    bool handed_over;
  };
  const Case cases[] = {
      {"https://" + console_host() + "/console.html#/home", true, false},
      {"https://example.com/docs?a=1", false, true},
      {"http://sub." + console_host() + "/", false, true},
      {"mailto:help@example.com", false, true},
      // Refused, and not given to the system command either: local files and registered
      // programs stay out of a remote page's reach.
      {"data:text/html,<b>x</b>", false, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"about:blank", false, false},
      {"zoommtg://join?id=1", false, false},
      {"tembrel://" + console_host() + "/chrome.html", false, false},
      {"file://" + console_host() + "/etc/hostname", false, false},
  };
  for (const auto& c : cases) {
    app->calls.clear();
    const auto target = url(c.address);
    EXPECT_EQ(handle_tab_navigation(handle(), target), c.allowed) << c.address;
    // Compares with the parsed address, since parsing may write it differently from the text in
    // the table.
    const auto expected = c.handed_over
                              ? std::vector<std::string>{std::string(SYSTEM_OPENER) + " " + target.str()}
                              : std::vector<std::string>{};
    EXPECT_EQ(opened(*app), expected) << c.address;
  }
}

TEST_F(TabPageHandlersTest, NewWindowOnTheConsoleOpensATabWithThatAddress) {
  ASSERT_TRUE(create_tab(handle()));
  const auto target = url("https://" + console_host() + "/report?id=7");
  // Deny refuses the platform's own window; the shell has already opened the tab itself by then.
  EXPECT_EQ(handle_tab_new_window(handle(), target, {}), platform::NewWindowResponse::Deny);
  EXPECT_EQ(state().active, "tab-2");
  EXPECT_EQ(std::get<platform::Url>(app->webview("tab-2")->builder.url).str(), target.str());
  EXPECT_TRUE(opened(*app).empty());
}

TEST_F(TabPageHandlersTest, NewWindowElsewhereOpensTheBrowserAndNoTab) {
  const auto target = url("https://example.com/");
  EXPECT_EQ(handle_tab_new_window(handle(), target, {}), platform::NewWindowResponse::Deny);
  EXPECT_EQ(opened(*app), std::vector<std::string>{std::string(SYSTEM_OPENER) + " https://example.com/"});
  // A stricter check than an empty tab list: a creation that failed in add_child would also have
  // used up a number.
  EXPECT_EQ(state().tab_counter, 0u);
}

// The host alone is not enough for a tab, and a scheme outside web and mail is not handed to the
// system either.
TEST_F(TabPageHandlersTest, NewWindowOnTheConsoleHostButNotOnTheWebOpensNothing) {
  for (const std::string scheme : {"tembrel", "file"}) {
    EXPECT_EQ(handle_tab_new_window(handle(), url(scheme + "://" + console_host() + "/chrome.html"), {}),
              platform::NewWindowResponse::Deny);
  }
  EXPECT_EQ(state().tab_counter, 0u);
  EXPECT_TRUE(opened(*app).empty());
}

TEST(MailAddressForHandOff, KeepsTheAddressesAndTheFiveFieldsOnly) {
  // Field names match in any case and keep their spelling and order, so the third row drops attach
  // and x-attach but keeps To, CC and bcc. A name without a value stays, an empty field between
  // two "&" goes, and so does the "?" when no field is left. Escapes in values are left alone: %26
  // in a body does not start a new field. An escaped "?" in the address or a "//" form refuses the
  // address as a whole.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"mailto:help@example.com", "mailto:help@example.com"},
      {"mailto:a@example.com,b@example.com?subject=Hi%20there&body=x%26attach%3Dy",
       "mailto:a@example.com,b@example.com?subject=Hi%20there&body=x%26attach%3Dy"},
      {"mailto:a@example.com?attach=/etc/"
       "passwd&To=b@example.com&x-attach=1&CC=c@example.com&bcc=d@example.com",
       "mailto:a@example.com?To=b@example.com&CC=c@example.com&bcc=d@example.com"},
      {"mailto:a@example.com?attachment=file:///home/user/.ssh/id_rsa&&body&subject=",
       "mailto:a@example.com?body&subject="},
      {"mailto:a@example.com?%61ttach=/etc/passwd#frag", "mailto:a@example.com"},
      {"mailto:?to=a@example.com&in-reply-to=x", "mailto:?to=a@example.com"},
      // an escaped "?" in the address would start fields for a client that decodes it first
      {"mailto:a@example.com%3Fattach=/etc/passwd", std::nullopt},
      {"mailto:a@example.com%3fattach=/etc/passwd", std::nullopt},
      {"mailto://example.com/?attach=/etc/passwd", std::nullopt},
      {"https://example.com/?attach=x", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(mail_address_for_hand_off(url(text)), expected) << text;
}

TEST_F(TabPageHandlersTest, MailAddressesReachTheMailClientWithoutOtherFields) {
  EXPECT_FALSE(handle_tab_navigation(handle(), url("mailto:a@example.com?subject=s&attach=/etc/passwd")));
  EXPECT_EQ(handle_tab_new_window(handle(), url("mailto:a@example.com%3Fattach=/etc/passwd"), {}),
            platform::NewWindowResponse::Deny);
  // The log is not cleared between the two calls, so the single entry also shows that the second
  // address started nothing.
  EXPECT_EQ(opened(*app),
            std::vector<std::string>{std::string(SYSTEM_OPENER) + " mailto:a@example.com?subject=s"});
}

// The console address would normally open a tab; here creation fails for lack of a window, and the
// page still gets Deny.
TEST_F(TabPageHandlersTest, NewWindowWithoutMainWindowOpensNothing) {
  app->remove_main_window();
  EXPECT_EQ(handle_tab_new_window(handle(), console_url(), {}), platform::NewWindowResponse::Deny);
  EXPECT_TRUE(state().tabs.empty());
}

TEST_F(TabPageHandlersTest, FailingSystemCommandIsIgnored) {
  app->failing = {"start_process"};
  EXPECT_FALSE(handle_tab_navigation(handle(), url("https://example.com/")));
  // The attempt is logged although it failed; one entry means there was no second try.
  EXPECT_EQ(opened(*app).size(), 1u);
}

TEST_F(TabPageHandlersTest, PageLoadsAnnounceTheTabsLoadingState) {
  ASSERT_TRUE(create_tab(handle()));
  auto webview = app->webview("tab-1");
  // Through the handler the tab was built with, as the platform calls it.
  webview->builder.on_page_load(webview, {console_url(), platform::PageLoadKind::Started});
  webview->builder.on_page_load(webview, {console_url(), platform::PageLoadKind::Finished});
  EXPECT_EQ(app->emitted("tab-loading"), (std::vector<std::string>{R"({"label":"tab-1","loading":true})",
                                                                   R"({"label":"tab-1","loading":false})"}));
}

// Unlike emit_tabs_changed, which drops a failed delivery, this function hands the result to its
// caller.
TEST_F(TabPageHandlersTest, TabLoadingReportsTheEmitsFailure) {
  EXPECT_TRUE(emit_tab_loading(handle(), {"tab-1", true}));
  app->failing = {"emit"};
  EXPECT_FALSE(emit_tab_loading(handle(), {"tab-1", true}));
  EXPECT_FALSE(emit_tab_loading(handle(), {"\xff", true}));
}

TEST_F(TabPageHandlersTest, BuiltInHandlersAreWiredAndSingleCallFormsReleaseTheApp) {
  ASSERT_TRUE(create_tab(handle()));
  auto webview = app->webview("tab-1");
  // These callbacks come from the builder, so the test covers the handlers as create_tab bound
  // them; the second one opens tab-2.
  EXPECT_TRUE(webview->builder.on_navigation(console_url()));
  EXPECT_EQ(webview->builder.on_new_window(console_url(), {}), platform::NewWindowResponse::Deny);
  EXPECT_EQ(state().active, "tab-2");

  // Taken once the tabs exist, so that just the three calls lie between the counts. A handler that
  // kept its owning pointer would leave the count one higher and could keep the app alive.
  const long before = app.use_count();
  handle_tab_page_load_once(app, webview, {console_url(), platform::PageLoadKind::Started});
  EXPECT_TRUE(handle_tab_navigation_once(app, console_url()));
  EXPECT_EQ(handle_tab_new_window_once(app, url("https://example.com/"), {}),
            platform::NewWindowResponse::Deny);
  EXPECT_EQ(app.use_count(), before);
  EXPECT_EQ(app->emitted("tab-loading").back(), R"({"label":"tab-1","loading":true})");
  // Only the example.com address was launched; navigating to the console added no entry.
  EXPECT_EQ(opened(*app).size(), 1u);
}

}  // namespace
}  // namespace tembrel::shell
