#pragma once
// When a web view whose web process ended is loaded again: at once the first time, then after
// a delay that doubles with every further end, so that a page that takes its process down each
// time it loads costs a reload now and then, not a spinning CPU.

#include <chrono>
#include <optional>

namespace tembrel::platform {

class CrashBackoff {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds FIRST_DELAY{1000};
  static constexpr std::chrono::milliseconds MAX_DELAY{60000};
  // A page that has stayed up this long since it was last loaded again starts afresh.
  static constexpr std::chrono::milliseconds SETTLED{60000};

  // Records an end of the process at `now` and gives how long to wait before the reload.
  std::chrono::milliseconds next_delay(Clock::time_point now);

 private:
  unsigned ends_ = 0;  // in a row, without a settled stretch between them
  std::optional<Clock::time_point> reload_at_;
};

}  // namespace tembrel::platform
