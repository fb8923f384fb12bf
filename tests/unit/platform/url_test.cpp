#include "platform/url.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform {
namespace {

struct UrlCase {
  const char* text;
  const char* serialised;
  const char* scheme;
  std::optional<std::string> host;
};

TEST(Url, ParsesAndNormalisesAbsoluteAddresses) {
  const UrlCase cases[] = {
      {"https://Console.Example.CN/Path?Q=1#F", "https://console.example.cn/Path?Q=1#F", "https",
       "console.example.cn"},
      {"HTTP://example.com", "http://example.com/", "http", "example.com"},
      {"https://example.com:443/a", "https://example.com/a", "https", "example.com"},
      {"http://example.com:8080/a", "http://example.com:8080/a", "http", "example.com"},
      {"https://例子.测试/页", "https://xn--fsqu00a.xn--0zwm56d/%E9%A1%B5", "https",
       "xn--fsqu00a.xn--0zwm56d"},
      {"https://user:pw@example.com/", "https://user:pw@example.com/", "https", "example.com"},
      {"https://example.com/a%2Fb?x=%20", "https://example.com/a%2Fb?x=%20", "https", "example.com"},
      {"http://[::1]:8080/", "http://[::1]:8080/", "http", "::1"},
      {"data:text/html,<b>x</b>", "data:text/html,<b>x</b>", "data", std::nullopt},
      {"file:///etc/passwd", "file:///etc/passwd", "file", std::nullopt},
      {"mailto:someone@example.com", "mailto:someone@example.com", "mailto", std::nullopt},
      {"about:blank", "about:blank", "about", std::nullopt},
      // Removing the dot segments leaves "//b" with no host; it must not crash or become a host.
      {"foo:/.//b", "foo:/.//b", "foo", std::nullopt},
      {"data:/a/..//b", "data:/.//b", "data", std::nullopt},
      // A "%" that starts no escape stays as the page wrote it: web views navigate there.
      {"https://other.example/?q=100%", "https://other.example/?q=100%", "https", "other.example"},
      {"https://other.example/%zz", "https://other.example/%zz", "https", "other.example"},
      {"https://other.example/#%", "https://other.example/#%", "https", "other.example"},
      {"https://a%@other.example/%2?%25%", "https://a%@other.example/%2?%25%", "https", "other.example"},
      {"tembrel://localhost/chrome.html", "tembrel://localhost/chrome.html", "tembrel", "localhost"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->str(), c.serialised) << c.text;
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
  }
}

TEST(Url, RejectsWhatIsNotAnAbsoluteAddress) {
  for (const char* text :
       {"", "/console.html", "console.example.cn/x", "not a url", "https://[::1/",
        // hosts that would end elsewhere once their escapes are decoded
        "https://user:pw@host.example5%2F?x=%41", "http://exa mple.com/",
        "https://console.example.cn%2F.other.example/", "https://a%40b.example/", "https://a%3Bb.example/",
        "dath://uosttxam%3a", "https://other.example%/", "http://[fe80::1%25eth0]/",
        // read otherwise by a lenient parser than by a web view
        "https://a@b@other.example/", "https://other.example;console.example.cn/",
        "https://other.example\\@console.example.cn/",
        // a stray "%" that the parser's decoding would glue into an escape
        "https://other.example/%4%41", "https://other.example/?%2%30", "https://other.example/#%%341",
        "https://other.example/a\tb", " https://other.example/", "https://other.example/\n"}) {
    EXPECT_FALSE(Url::parse(text)) << text;
  }
}

}  // namespace
}  // namespace tembrel::platform
