/*
 * Parses the built-in address on the first console_url() call, so a bad one stops the program
 * there; later calls share the result.
 */
#include "src/lib/console_url.hpp"

#include "platform/fatal.hpp"

namespace tembrel::shell {

const std::string_view CONSOLE_URL = TEMBREL_CONSOLE_URL;

platform::Url parse_console_url(std::string_view text) {
  auto url = platform::Url::parse(text);
  if (!url) platform::fatal("CONSOLE_URL 合法");
  return *std::move(url);
}

const platform::Url& console_url() {
  static const platform::Url url = parse_console_url(CONSOLE_URL);
  return url;
}

}  // namespace tembrel::shell
