#pragma once
// How often a page may have something done for it: a sliding window of admissions, and the
// same per source for lines of the log. Refusals come in bursts; the first refusal of a burst
// is told apart so that a caller says so once, not once per refusal.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tembrel::platform::bridge {

using SteadyTime = std::chrono::steady_clock::time_point;
// Injectable so that tests need not wait for the window to pass.
using SteadyClock = std::function<SteadyTime()>;

enum class Verdict {
  Admitted,
  RefusedFirst,  // the first refusal since the last admission
  Refused,
};

class RateLimit {
 public:
  RateLimit(std::size_t limit, std::chrono::milliseconds window,
            SteadyClock clock = std::chrono::steady_clock::now);

  // Admits while fewer than `limit` admissions lie within the window.
  Verdict take();
  // Admits whatever the count (what the user asked for by hand), and counts it.
  void take_anyway();
  // No admission lies within the window: a fresh limit would decide the same.
  bool idle();

 private:
  void forget_old(SteadyTime now);

  std::size_t limit_;
  std::chrono::milliseconds window_;
  SteadyClock clock_;
  std::deque<SteadyTime> admitted_;
  bool refusing_ = false;
};

// One RateLimit per source (a web view's label), made on first use and dropped once idle, so
// that the table holds only the sources heard from lately.
class LogThrottle {
 public:
  LogThrottle(std::size_t limit, std::chrono::milliseconds window,
              SteadyClock clock = std::chrono::steady_clock::now);
  Verdict take(std::string_view source);

 private:
  std::size_t limit_;
  std::chrono::milliseconds window_;
  SteadyClock clock_;
  std::map<std::string, RateLimit, std::less<>> sources_;
};

}  // namespace tembrel::platform::bridge
