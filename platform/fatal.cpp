/*
 * Writes the message by its length, since a string_view need not end in a null.
 */
#include "platform/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace tembrel::platform {

void fatal(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace tembrel::platform
