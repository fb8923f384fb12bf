#pragma once
// A parsed absolute URL. The parser behind it is the platform's (GLib's GUri); the shell only
// ever sees this small type, so it never includes GLib.

#include <optional>
#include <string>
#include <string_view>

namespace tembrel::platform {

class Url {
 public:
  // nullopt when the text is not an absolute URL.
  static std::optional<Url> parse(std::string_view text);

  // The full text as the parser serialises it.
  const std::string& str() const { return text_; }
  const std::string& scheme() const { return scheme_; }
  // Lower case for web addresses, punycode for international names; nullopt without a host.
  const std::optional<std::string>& host() const { return host_; }

 private:
  std::string text_;
  std::string scheme_;
  std::optional<std::string> host_;
};

}  // namespace tembrel::platform
