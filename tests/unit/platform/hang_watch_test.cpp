#include "platform/hang_watch.hpp"

#include <gtest/gtest.h>

namespace tembrel::platform {
namespace {

using namespace std::chrono_literals;
const auto T0 = HangWatch::Clock::time_point{} + 1h;

TEST(HangWatch, AProbeLeftUnansweredPastTheGraceMeansHung) {
  HangWatch watch;
  watch.probe_sent(T0);
  watch.probe_sent(T0 + 2s);  // still the first one out: it is what counts
  EXPECT_FALSE(watch.suspect(T0 + 1s));
  EXPECT_TRUE(watch.suspect(T0 + HangWatch::SUSPECT));
  EXPECT_FALSE(watch.hung(T0 + HangWatch::GRACE - 1ms));
  EXPECT_TRUE(watch.hung(T0 + HangWatch::GRACE));
  watch.probe_answered();
  EXPECT_FALSE(watch.suspect(T0 + 1min));
}

TEST(HangWatch, TheEngineSayingUnresponsiveCountsFromItsFirstReport) {
  HangWatch watch;
  watch.engine_responsive(false, T0);
  watch.engine_responsive(false, T0 + 3s);
  EXPECT_TRUE(watch.hung(T0 + HangWatch::GRACE));
  watch.engine_responsive(true, T0 + 6s);
  EXPECT_FALSE(watch.hung(T0 + 1min));
  // With both measures out, the earlier one decides.
  watch.probe_sent(T0 + 10s);
  watch.engine_responsive(false, T0 + 12s);
  EXPECT_TRUE(watch.hung(T0 + 10s + HangWatch::GRACE));
}

TEST(HangWatch, APageWaitingOnTheUserIsNotHungUntilItsNextAnswer) {
  HangWatch watch;
  watch.probe_sent(T0);
  watch.dialog_shown();
  EXPECT_FALSE(watch.hung(T0 + 10min));
  EXPECT_FALSE(watch.suspect(T0 + 10min));
  watch.probe_answered();
  watch.probe_sent(T0 + 11min);
  EXPECT_TRUE(watch.hung(T0 + 11min + HangWatch::GRACE));
}

TEST(HangWatch, ARequestWaitingOnUsCountsFromItselfNotFromTheProbe) {
  HangWatch watch;
  watch.probe_sent(T0);
  watch.engine_responsive(false, T0);
  watch.sign_of_life(T0 + 4s);
  EXPECT_FALSE(watch.hung(T0 + 8s));
  EXPECT_TRUE(watch.probe_out());  // the probe is still out: no second one is sent
  EXPECT_TRUE(watch.hung(T0 + 4s + HangWatch::GRACE));
  // Without anything out, a sign of life starts no measure of its own.
  HangWatch idle;
  idle.sign_of_life(T0);
  EXPECT_FALSE(idle.suspect(T0 + 1h));
}

TEST(HangWatch, AnEndedProcessForgetsWhatWasMeasured) {
  HangWatch watch;
  watch.probe_sent(T0);
  watch.engine_responsive(false, T0);
  watch.dialog_shown();
  watch.reset();
  EXPECT_FALSE(watch.probe_out());
  EXPECT_FALSE(watch.hung(T0 + 1min));
  watch.probe_sent(T0 + 1min);
  EXPECT_TRUE(watch.hung(T0 + 1min + HangWatch::GRACE));  // no dialog is left over either
}

}  // namespace
}  // namespace tembrel::platform
