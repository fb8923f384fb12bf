#include "platform/crash_backoff.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

TEST(CrashBackoff, ReloadsAtOnceThenDoublesUpToTheCap) {
  CrashBackoff backoff;
  auto now = CrashBackoff::Clock::time_point{} + 1h;
  const milliseconds expected[] = {0ms, 1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s};
  for (milliseconds want : expected) {
    // Each reload ends its process again half a second after it was made.
    const milliseconds got = backoff.next_delay(now);
    EXPECT_EQ(got, want);
    now += got + 500ms;
  }
  // Far past the point where a doubling would overflow, the cap holds.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(backoff.next_delay(now), 60s);
}

TEST(CrashBackoff, StartsAfreshOnlyOnceTheReloadedPageHasSettled) {
  CrashBackoff backoff;
  auto now = CrashBackoff::Clock::time_point{} + 1h;
  EXPECT_EQ(backoff.next_delay(now), 0ms);
  EXPECT_EQ(backoff.next_delay(now + 1s), 1s);  // reloaded at +2 s
  EXPECT_EQ(backoff.next_delay(now + 2s + CrashBackoff::SETTLED - 1ms), 2s);
  // The wait itself does not count as time the page stayed up: after a 60-second wait, an end
  // just after the reload keeps the delay at the cap rather than starting again at nothing.
  CrashBackoff capped;
  milliseconds delay{};
  for (int i = 0; i < 9; ++i) {
    delay = capped.next_delay(now);
    now += delay + 100ms;
  }
  ASSERT_EQ(delay, 60s);
  EXPECT_EQ(capped.next_delay(now), 60s);
  // A page that stayed up for the settled stretch after its reload is reloaded at once again.
  now += 60s + CrashBackoff::SETTLED;
  EXPECT_EQ(capped.next_delay(now), 0ms);
}

}  // namespace
}  // namespace tembrel::platform
