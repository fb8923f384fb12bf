/*
 * Prints the message with its length as the precision, because a string_view need not end in a
 * zero byte, then aborts.
 */
#include "context/build_failure.hpp"

#include <cstdio>
#include <cstdlib>

namespace tembrel::context {

void context_build_failure(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace tembrel::context
