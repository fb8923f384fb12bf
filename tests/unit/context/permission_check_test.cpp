/*
 * Tests how a command call is routed: granted, passed to the application, or rejected with a
 * message. The first two tests use the product's own context, with calls from the local tab bar
 * and the remote console page. The last one fills its own allowed and denied tables to reach web
 * view patterns, remote origins and denials, and passes them to the form of check_command that
 * takes the tables directly.
 */
#include "context/permission_check.hpp"

#include <gtest/gtest.h>

#include "built_context.hpp"

namespace tembrel::context {
namespace {

constexpr std::string_view kConsoleUrl = "https://console.tembrel.cn/console.html";

CommandCall tab_bar(std::string_view command) {
  // The last two values are the web view's label and then the window's label; the URL is left
  // empty for a local page.
  return {command, PageOrigin::Local, "", "main", "main"};
}
CommandCall console_page(std::string_view command) {
  // The page sits in its own web view but in window "main", so the product's window pattern fits
  // it and only its remote origin keeps it out.
  return {command, PageOrigin::Remote, kConsoleUrl, "tab-1", "main"};
}

TEST(PermissionCheck, ProductContextDecidesThePagesCalls) {
  struct Case {
    CommandCall call;
    CommandRoute route;
  };
  // A plugin command needs a matching grant, so an unknown plugin is rejected like a known command
  // without one. A bare name needs no grant from a local page but is rejected from a remote one.
  // Labels are compared with case, so window "Main" gets nothing from a grant for "main".
  const Case cases[] = {
      {tab_bar("plugin:window|start_dragging"), CommandRoute::Granted},
      {tab_bar("plugin:window|internal_toggle_maximize"), CommandRoute::Granted},
      {tab_bar("plugin:event|listen"), CommandRoute::Granted},
      {tab_bar("plugin:event|unlisten"), CommandRoute::Granted},
      {tab_bar("plugin:window|start_resize_dragging"), CommandRoute::Rejected},
      {tab_bar("plugin:window|close"), CommandRoute::Rejected},
      {tab_bar("plugin:notification|notify"), CommandRoute::Rejected},
      {tab_bar("plugin:no_such_plugin|x"), CommandRoute::Rejected},
      {tab_bar("new_tab"), CommandRoute::Application},
      {tab_bar("get_tabs"), CommandRoute::Application},
      {tab_bar("switch_tab"), CommandRoute::Application},
      {tab_bar("close_tab"), CommandRoute::Application},
      // Remote although in window "main".
      {console_page("plugin:event|listen"), CommandRoute::Rejected},
      {console_page("plugin:window|start_dragging"), CommandRoute::Rejected},
      {console_page("new_tab"), CommandRoute::Rejected},
      {console_page("get_tabs"), CommandRoute::Rejected},
      {console_page("switch_tab"), CommandRoute::Rejected},
      {console_page("close_tab"), CommandRoute::Rejected},
      // A local page in another window gets nothing from grants for "main".
      {{"plugin:event|listen", PageOrigin::Local, "", "other", "other"}, CommandRoute::Rejected},
      {{"plugin:event|listen", PageOrigin::Local, "", "main", "Main"}, CommandRoute::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call.command) + " from " + std::string(c.call.webview_label));
    const CommandDecision decision = check_command(built_context(), c.call);
    EXPECT_EQ(decision.route, c.route);
    // Only a rejection carries text; for the other two routes the message must be empty.
    const std::string expected = c.route == CommandRoute::Rejected
                                     ? "Command " + std::string(c.call.command) + " not allowed by ACL"
                                     : "";
    EXPECT_EQ(decision.rejection, expected);
  }
}

TEST(PermissionCheck, RejectionTextNamesTheCalledCommand) {
  // Written out in full to show that a plugin command keeps its prefix in the message and that a
  // bare name gets the same wording.
  EXPECT_EQ(check_command(built_context(), console_page("plugin:event|listen")).rejection,
            "Command plugin:event|listen not allowed by ACL");
  EXPECT_EQ(check_command(built_context(), console_page("switch_tab")).rejection,
            "Command switch_tab not allowed by ACL");
}

// Grants shaped unlike the product's: web view patterns, remote origins, a denial.
TEST(PermissionCheck, WebviewPatternsRemoteOriginsAndDenials) {
  MainCapability allowed;
  // Either list of patterns is enough: web view "tab-3" in window "other" is granted, and so is
  // web view "x" in window "main". Web view "x" in window "other" fits neither and is rejected.
  allowed["plugin:a|by_webview"].push_back(
      {LocalOrigin{}, {require_pattern("main")}, {require_pattern("tab-*")}, std::nullopt});
  // The origin pattern is matched against the page's URL, where the final asterisk covers
  // console.html. The window pattern must fit as well.
  allowed["plugin:a|remote"].push_back({RemoteOrigin{require_pattern("https://console.tembrel.cn/*")},
                                        {require_pattern("main")},
                                        {},
                                        std::nullopt});
  allowed["plugin:a|denied"].push_back({LocalOrigin{}, {require_pattern("main")}, {}, std::nullopt});
  DeniedCapability denied;
  // The call fits the allowed grant above and this denial too, and the expected rejection shows
  // that a denial wins.
  denied["plugin:a|denied"].push_back({LocalOrigin{}, {require_pattern("*")}, {}, std::nullopt});

  struct Case {
    CommandCall call;
    CommandRoute route;
  };
  // The kind of origin has to agree as well: a remote page is refused under a local grant even
  // when both labels fit, and a local page is refused under a remote grant even when its URL fits.
  const Case cases[] = {
      {{"plugin:a|by_webview", PageOrigin::Local, "", "tab-3", "other"}, CommandRoute::Granted},
      {{"plugin:a|by_webview", PageOrigin::Local, "", "x", "main"}, CommandRoute::Granted},
      {{"plugin:a|by_webview", PageOrigin::Local, "", "x", "other"}, CommandRoute::Rejected},
      {{"plugin:a|by_webview", PageOrigin::Remote, kConsoleUrl, "tab-3", "main"}, CommandRoute::Rejected},
      {{"plugin:a|remote", PageOrigin::Remote, kConsoleUrl, "tab-1", "main"}, CommandRoute::Granted},
      {{"plugin:a|remote", PageOrigin::Remote, "https://evil.example/console.html", "tab-1", "main"},
       CommandRoute::Rejected},
      {{"plugin:a|remote", PageOrigin::Local, kConsoleUrl, "main", "main"}, CommandRoute::Rejected},
      {{"plugin:a|denied", PageOrigin::Local, "", "main", "main"}, CommandRoute::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call.command) + " from " + std::string(c.call.webview_label));
    EXPECT_EQ(check_command(allowed, denied, c.call).route, c.route);
  }
}

}  // namespace
}  // namespace tembrel::context
