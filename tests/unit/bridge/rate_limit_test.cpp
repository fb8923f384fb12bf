/*
 * Drives a sliding-window limiter, and a throttle that keeps one such window per source, with a
 * clock moved by hand, so the edges can be tested to the millisecond. Verdicts depend on the calls
 * made before, so the order of steps within a test matters.
 */
#include "platform/bridge/rate_limit.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tembrel::platform::bridge {
namespace {

using std::chrono::milliseconds;

// A clock the test moves by hand.
struct ManualClock {
  SteadyTime now{};
  // The returned function points back at this object, so the ManualClock must outlive the limiter
  // and stay where it is.
  SteadyClock clock() {
    return [this] { return now; };
  }
  // Sets the time counted from the start; it does not add to the current one.
  void at(int ms) { now = SteadyTime{} + milliseconds(ms); }
};

struct Step {
  int at_ms;
  Verdict expected;
};

TEST(RateLimit, AdmitsThreeInAnyTwoSecondsAndMarksTheFirstRefusalOfEachBurst) {
  ManualClock time;
  RateLimit limit(3, milliseconds(2000), time.clock());
  // Refusals take no place in the window. At 2100 it holds 500, 1000 and 2000 and is full; at 2500
  // the one at 500 has just left, so there is room again.
  const std::vector<Step> steps{
      {0, Verdict::Admitted},        {500, Verdict::Admitted},  {1000, Verdict::Admitted},
      {1500, Verdict::RefusedFirst}, {1999, Verdict::Refused},  // the one at 0 is still in the window
      {2000, Verdict::Admitted},                                // ... and now it has left it
      {2100, Verdict::RefusedFirst},                            // a burst of its own
      {2500, Verdict::Admitted},     {9000, Verdict::Admitted},
  };
  for (const Step& step : steps) {
    time.at(step.at_ms);
    EXPECT_EQ(limit.take(), step.expected) << "at " << step.at_ms << " ms";
  }
}

TEST(RateLimit, WhatTheUserAsksForPassesTheLimitAndCounts) {
  ManualClock time;
  RateLimit limit(3, milliseconds(2000), time.clock());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(limit.take(), Verdict::Admitted);
  EXPECT_EQ(limit.take(), Verdict::RefusedFirst);
  // Admitted although the window is full, and this also closes the running burst, so the next
  // refusal counts as a first one.
  limit.take_anyway();
  EXPECT_EQ(limit.take(), Verdict::RefusedFirst) << "an admission ends the burst";
  time.at(1999);
  EXPECT_FALSE(limit.idle());
  time.at(2000);
  EXPECT_TRUE(limit.idle());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(limit.take(), Verdict::Admitted);
  EXPECT_EQ(limit.take(), Verdict::RefusedFirst);

  RateLimit fresh(3, milliseconds(2000), time.clock());
  for (int i = 0; i < 3; ++i) fresh.take_anyway();
  EXPECT_EQ(fresh.take(), Verdict::RefusedFirst) << "the user's own count against what follows";
}

TEST(LogThrottle, KeepsAWindowPerSourceAndForgetsQuietOnes) {
  ManualClock time;
  LogThrottle throttle(2, milliseconds(10000), time.clock());
  EXPECT_EQ(throttle.take("tab-1"), Verdict::Admitted);
  EXPECT_EQ(throttle.take("tab-1"), Verdict::Admitted);
  EXPECT_EQ(throttle.take("tab-1"), Verdict::RefusedFirst);
  EXPECT_EQ(throttle.take("tab-2"), Verdict::Admitted) << "another web view has lines of its own";
  // The line admitted for tab-2 does not end the burst of tab-1.
  EXPECT_EQ(throttle.take("tab-1"), Verdict::Refused);
  // Both lines of tab-1 were taken at 0 and leave the window at exactly 10000.
  time.at(10000);
  EXPECT_EQ(throttle.take("tab-1"), Verdict::Admitted);
  EXPECT_EQ(throttle.take("tab-1"), Verdict::Admitted);
  EXPECT_EQ(throttle.take("tab-1"), Verdict::RefusedFirst);
}

}  // namespace
}  // namespace tembrel::platform::bridge
