// Any address text: parsing either refuses it or gives a lower-case ASCII scheme and host, and the
// full text it gives reads back to the same scheme, host and text. The shell decides by the host
// and then hands on the text, so the two must never disagree.

#include <cctype>
#include <string_view>

#include "platform/url.hpp"
#include "tests/fuzz/check.hpp"

namespace {

void check_lower_ascii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_REQUIRE(byte < 0x80);
    FUZZ_REQUIRE(!(byte >= 'A' && byte <= 'Z'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Addresses reach the parser from the web view as C strings, which end at the first NUL.
  text = text.substr(0, text.find('\0'));

  const auto url = tembrel::platform::Url::parse(text);
  if (!url) return 0;
  FUZZ_REQUIRE(!url->scheme().empty());
  check_lower_ascii(url->scheme());
  if (url->host()) {
    FUZZ_REQUIRE(!url->host()->empty());
    check_lower_ascii(*url->host());
  }

  const auto again = tembrel::platform::Url::parse(url->str());
  FUZZ_REQUIRE(again.has_value());
  FUZZ_REQUIRE(again->scheme() == url->scheme());
  FUZZ_REQUIRE(again->host() == url->host());
  FUZZ_REQUIRE(again->str() == url->str());
  return 0;
}
