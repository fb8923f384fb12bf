#include "platform/crash_backoff.hpp"

#include <algorithm>

namespace tembrel::platform {

std::chrono::milliseconds CrashBackoff::next_delay(Clock::time_point now) {
  if (reload_at_ && now - *reload_at_ >= SETTLED) ends_ = 0;
  std::chrono::milliseconds delay{0};
  if (ends_ > 0) {
    // Past the cap the shift would only overflow; the delay stays at the cap.
    const unsigned doublings = std::min(ends_ - 1, 16u);
    delay = std::min(FIRST_DELAY * (1u << doublings), MAX_DELAY);
  }
  ends_ = std::min(ends_ + 1, 64u);
  reload_at_ = now + delay;
  return delay;
}

}  // namespace tembrel::platform
