/*
 * Keeps one start time for the engine's report and one for the probe, and measures from the
 * earlier.
 */
#include "platform/hang_watch.hpp"

#include <algorithm>

namespace tembrel::platform {

void HangWatch::engine_responsive(bool responsive, Clock::time_point now) {
  if (responsive) {
    engine_unresponsive_since_.reset();
  } else if (!engine_unresponsive_since_) {
    // Only the first report counts; a repeated one must not restart the measurement.
    engine_unresponsive_since_ = now;
  }
}

void HangWatch::probe_sent(Clock::time_point now) {
  if (!probe_since_) probe_since_ = now;
}

void HangWatch::sign_of_life(Clock::time_point now) {
  if (engine_unresponsive_since_) engine_unresponsive_since_ = now;
  if (probe_since_) probe_since_ = now;
}

void HangWatch::probe_answered() {
  probe_since_.reset();
  dialog_ = false;
}

void HangWatch::reset() {
  *this = HangWatch{};
}

HangWatch::Clock::duration HangWatch::unresponsive_for(Clock::time_point now) const {
  if (dialog_) return Clock::duration::zero();
  std::optional<Clock::time_point> since = engine_unresponsive_since_;
  // Engine silent since 2 s, probe out since 1 s: at 6 s this gives 5 s, which hung() accepts.
  if (probe_since_) since = since ? std::min(*since, *probe_since_) : *probe_since_;
  return since ? now - *since : Clock::duration::zero();
}

}  // namespace tembrel::platform
