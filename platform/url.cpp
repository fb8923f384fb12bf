#include "platform/url.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

namespace tembrel::platform {
namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFreeDeleter>;

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

void ascii_lower(std::string& text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(static_cast<char>(c))); });
}

// Characters that cannot stand in a host once its escapes are decoded (a ";" there would read
// back as the start of the path). A ":" belongs only to IPv6 literals, which GLib hands over
// without their brackets.
bool valid_host(const std::string& host) {
  constexpr std::string_view forbidden = " #%/;<>?@[\\]^|";
  const bool clean = std::ranges::none_of(host, [&](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || forbidden.find(c) != std::string_view::npos;
  });
  return clean && (host.find(':') == std::string::npos || g_hostname_is_ip_address(host.c_str()));
}

// Web views keep a "%" that starts no escape ("?q=100%", "/%zz", "#%") and navigate there, so
// the parser must read such addresses too: GLib does so only in its relaxed mode. That mode also
// drops white space, takes the last "@" of the authority as its end and a ";" as the start of
// the path, where a web view reads those addresses otherwise (or never hands them over):
// refuse them, so that the host read here is always the host the web view goes to.
bool relaxed_reads_alike(std::string_view text) {
  const bool controls = std::ranges::any_of(text, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
  if (controls || text.starts_with(' ') || text.ends_with(' ')) return false;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || text.substr(colon + 1, 2) != "//") return true;
  const auto start = colon + 3;
  const auto authority = text.substr(start, text.find_first_of("/?#", start) - start);
  // A web view ends the authority of a web address at a "\" as well; GLib reads on.
  return authority.find_first_of(";\\") == std::string_view::npos && std::ranges::count(authority, '@') <= 1;
}

// The "%" signs that start no escape.
std::size_t stray_percents(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    const bool escape = i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) && g_ascii_isxdigit(text[i + 2]);
    if (!escape) ++count;
  }
  return count;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  if (!relaxed_reads_alike(text)) return std::nullopt;
  // Keep percent-escapes as the page wrote them: decoding and re-encoding would change what
  // the address means (an escaped "/" in a path, for one).
  const auto flags =
      static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE | G_URI_FLAGS_PARSE_RELAXED);
  const std::string owned(text);
  UriPtr uri(g_uri_parse(owned.c_str(), flags, nullptr));
  if (!uri) return std::nullopt;

  Url url;
  url.scheme_ = g_uri_get_scheme(uri.get());
  ascii_lower(url.scheme_);

  const char* raw_host = g_uri_get_host(uri.get());
  std::string host = raw_host ? raw_host : "";
  // GLib decodes escapes in the host, so "%2F" there becomes a "/" that would move the host's
  // end when the text is read again. Web views refuse such hosts; so do we.
  if (!valid_host(host)) return std::nullopt;
  if (!host.empty()) {
    if (g_hostname_is_non_ascii(host.c_str())) {
      GString_ ascii(g_hostname_to_ascii(host.c_str()));
      if (!ascii) return std::nullopt;
      host = ascii.get();
    }
    ascii_lower(host);
    url.host_ = host;
  }

  // Without a host, a path that begins with "//" would read back as an authority, and GLib
  // refuses to build it ("foo:/.//x" after removing its dot segments). Keep the "/." in front,
  // as web views write such addresses.
  std::string path = g_uri_get_path(uri.get());
  if (!raw_host && path.starts_with("//")) path.insert(0, "/.");

  UriPtr normalised(g_uri_build(flags, url.scheme_.c_str(), g_uri_get_userinfo(uri.get()),
                                raw_host ? host.c_str() : nullptr, g_uri_get_port(uri.get()), path.c_str(),
                                g_uri_get_query(uri.get()), g_uri_get_fragment(uri.get())));
  if (!normalised) return std::nullopt;
  GString_ serialised(g_uri_to_string(normalised.get()));
  if (!serialised) return std::nullopt;
  url.text_ = serialised.get();
  // GLib writes an escaped letter or digit as the character itself, and beside a stray "%" that
  // makes a new escape ("%4%41" would become "%4A"): an address that says something else than
  // the page's is refused.
  if (stray_percents(url.text_) != stray_percents(text)) return std::nullopt;
  return url;
}

}  // namespace tembrel::platform
