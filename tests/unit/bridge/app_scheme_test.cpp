/*
 * Pins how addresses are told apart: which ones belong to the app's own origin, which one is a
 * given app page, and how page paths turn into addresses, asset keys and content types. The first
 * two tests walk tables of address and expected answer and print the address when a row fails; the
 * others compare single results. No test sets anything up first, so cases can be added in any
 * order.
 */
#include "platform/bridge/app_scheme.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform::bridge {
namespace {

TEST(AppScheme, OnlyTheAppSchemeWithItsOneHostIsTheAppsOrigin) {
  struct Case {
    std::string_view uri;
    bool local;
  };
  // The list type is spelled out because the element type cannot be deduced from nested braces in
  // a range-for.
  for (const Case& c : std::initializer_list<Case>{
           {"tembrel://localhost/chrome.html", true},
           {"TEMBREL://LocalHost/chrome.html?x#y", true},  // schemes and hosts are case-insensitive
           {"tembrel://localhost/", true},
           {"https://console.tembrel.cn/console.html", false},
           {"http://tembrel/chrome.html", false},  // the name elsewhere in the address does not count
           {"http://localhost/chrome.html", false},
           // another host, user or port on the app scheme is another origin
           {"tembrel://console.tembrel.cn/chrome.html", false},
           {"tembrel://127.0.0.1/chrome.html", false},
           {"tembrel://localhost.evil.example/chrome.html", false},
           {"tembrel://localhost:8080/chrome.html", false},
           {"tembrel://user@localhost/chrome.html", false},
           {"tembrel:chrome.html", false},
           {"tembrel:///chrome.html", false},
           {"tembrel-x://localhost/chrome.html", false},
           {"tembre://localhost/", false},
           {"about:blank", false},
           {"", false},  // nothing committed yet
       }) {
    EXPECT_EQ(is_app_origin(c.uri), c.local) << c.uri;
  }
}

TEST(AppScheme, AnAppPageIsItsAddressWhateverTheFragment) {
  struct Case {
    std::string_view uri;
    bool same;
  };
  // The fragment is left out of the comparison but the query is not: "#tabs" is still the page,
  // "?x=1" is another address.
  for (const Case& c : std::initializer_list<Case>{
           {"tembrel://localhost/chrome.html", true},
           {"tembrel://localhost/chrome.html#tabs", true},
           {"TEMBREL://LOCALHOST/chrome.html", true},
           {"tembrel://localhost/chrome.html?x=1", false},
           {"tembrel://localhost/other.html", false},
           {"tembrel://localhost/", false},
           {"tembrel://127.0.0.1/chrome.html", false},
           {"http://localhost/chrome.html", false},
           {"file:///chrome.html", false},
           {"about:blank", false},
           {"", false},
       }) {
    EXPECT_EQ(is_app_page(c.uri, "chrome.html"), c.same) << c.uri;
  }
  // The page may be named with or without its leading slash.
  EXPECT_TRUE(is_app_page("tembrel://localhost/chrome.html", "/chrome.html"));
}

TEST(AppScheme, PagePathsBecomeAssetKeys) {
  EXPECT_EQ(app_page_uri("chrome.html"), "tembrel://localhost/chrome.html");
  EXPECT_EQ(app_page_uri("/chrome.html"), "tembrel://localhost/chrome.html");
  EXPECT_EQ(asset_key_for_path("/chrome.html"), "/chrome.html");
  EXPECT_EQ(asset_key_for_path("chrome.html"), "/chrome.html");
  // A path that names no file has no key at all, rather than a key of "/".
  EXPECT_EQ(asset_key_for_path("/"), std::nullopt);
  EXPECT_EQ(asset_key_for_path(""), std::nullopt);
}

TEST(AppScheme, ContentTypeFollowsTheExtension) {
  EXPECT_EQ(content_type_for_key("/chrome.html"), "text/html; charset=utf-8");
  // Extensions match in either case; a key without one, like "/data" below, falls back to plain
  // bytes.
  EXPECT_EQ(content_type_for_key("/CHROME.HTML"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_for_key("/app.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for_key("/data"), "application/octet-stream");
}

}  // namespace
}  // namespace tembrel::platform::bridge
