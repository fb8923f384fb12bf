#include "platform/bridge/app_scheme.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform::bridge {
namespace {

TEST(AppScheme, OnlyPagesCommittedOnTheAppSchemeAreLocal) {
  struct Case {
    std::string_view uri;
    bool local;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"tembrel://localhost/chrome.html", true},
           {"TEMBREL://localhost/chrome.html", true},  // schemes are case-insensitive
           {"https://console.tembrel.cn/console.html", false},
           {"http://tembrel/chrome.html", false},  // the name elsewhere in the address does not count
           {"tembrel-x://localhost/chrome.html", false},
           {"tembre://localhost/", false},
           {"about:blank", false},
           {"", false},  // nothing committed yet
       }) {
    EXPECT_EQ(is_local_page(c.uri), c.local) << c.uri;
  }
}

TEST(AppScheme, PagePathsBecomeAssetKeys) {
  EXPECT_EQ(app_page_uri("chrome.html"), "tembrel://localhost/chrome.html");
  EXPECT_EQ(app_page_uri("/chrome.html"), "tembrel://localhost/chrome.html");
  EXPECT_EQ(asset_key_for_path("/chrome.html"), "/chrome.html");
  EXPECT_EQ(asset_key_for_path("chrome.html"), "/chrome.html");
  EXPECT_EQ(asset_key_for_path("/"), std::nullopt);
  EXPECT_EQ(asset_key_for_path(""), std::nullopt);
}

TEST(AppScheme, ContentTypeFollowsTheExtension) {
  EXPECT_EQ(content_type_for_key("/chrome.html"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_for_key("/CHROME.HTML"), "text/html; charset=utf-8");
  EXPECT_EQ(content_type_for_key("/app.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(content_type_for_key("/data"), "application/octet-stream");
}

}  // namespace
}  // namespace tembrel::platform::bridge
