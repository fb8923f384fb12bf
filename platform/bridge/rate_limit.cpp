/*
 * Decides admissions by keeping the times of recent ones and counting those that still lie within
 * the window. Each decision first drops the expired times, so no timer is needed.
 */
#include "platform/bridge/rate_limit.hpp"

#include <iterator>

namespace tembrel::platform::bridge {

RateLimit::RateLimit(std::size_t limit, std::chrono::milliseconds window, SteadyClock clock)
    : limit_(limit), window_(window), clock_(std::move(clock)) {}

// Times are added in clock order, so the oldest is in front. One exactly as old as the window no
// longer counts.
void RateLimit::forget_old(SteadyTime now) {
  while (!admitted_.empty() && now - admitted_.front() >= window_) admitted_.pop_front();
}

Verdict RateLimit::take() {
  const SteadyTime now = clock_();
  forget_old(now);
  if (admitted_.size() < limit_) {
    admitted_.push_back(now);
    refusing_ = false;
    return Verdict::Admitted;
  }
  // With a limit of 2, four quick calls give Admitted, Admitted, RefusedFirst, Refused.
  if (refusing_) return Verdict::Refused;
  refusing_ = true;
  return Verdict::RefusedFirst;
}

// This can push the count past the limit, and take then refuses until enough admissions have
// expired.
void RateLimit::take_anyway() {
  const SteadyTime now = clock_();
  forget_old(now);
  admitted_.push_back(now);
  refusing_ = false;
}

bool RateLimit::idle() {
  forget_old(clock_());
  return admitted_.empty();
}

LogThrottle::LogThrottle(std::size_t limit, std::chrono::milliseconds window, SteadyClock clock)
    : limit_(limit), window_(window), clock_(std::move(clock)) {}

Verdict LogThrottle::take(std::string_view source) {
  // Idle sources are swept on every call; erase returns the next iterator, which keeps the loop
  // valid.
  for (auto it = sources_.begin(); it != sources_.end();) {
    it = it->second.idle() ? sources_.erase(it) : std::next(it);
  }
  auto found = sources_.find(source);
  if (found == sources_.end())
    found = sources_.emplace(std::string(source), RateLimit(limit_, window_, clock_)).first;
  return found->second.take();
}

}  // namespace tembrel::platform::bridge
