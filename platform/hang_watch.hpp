#pragma once
// Whether a web view's web process has hung. Two measures: the engine's own view of the
// process's responsiveness (it notices when input goes unanswered), and a probe script the
// platform sends now and then, which a page that spins without input also leaves unanswered.
// A page waiting on the user (an alert or a confirm) is not hung, though it answers no probe.

#include <chrono>
#include <optional>

namespace tembrel::platform {

class HangWatch {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a process may stay unresponsive before it is ended.
  static constexpr std::chrono::milliseconds GRACE{5000};
  // A probe normally comes back within milliseconds: one out this long makes the process
  // suspect, and nothing new is put into it.
  static constexpr std::chrono::milliseconds SUSPECT{1500};

  void engine_responsive(bool responsive, Clock::time_point now);
  // A probe is sent only when none is out.
  bool probe_out() const { return probe_since_.has_value(); }
  void probe_sent(Clock::time_point now);
  void probe_answered();
  // The process is blocked on an answer of ours (a request for a new window), so it runs, even
  // if it has no time for a probe: a page opening many windows in one go is busy, not hung.
  void sign_of_life(Clock::time_point now);
  // Until the next probe comes back, the page waits on the user.
  void dialog_shown() { dialog_ = true; }
  bool waiting_on_user() const { return dialog_; }
  // The process ended: what was measured of it is void.
  void reset();

  bool hung(Clock::time_point now) const { return unresponsive_for(now) >= GRACE; }
  bool suspect(Clock::time_point now) const { return unresponsive_for(now) >= SUSPECT; }

 private:
  Clock::duration unresponsive_for(Clock::time_point now) const;

  std::optional<Clock::time_point> engine_unresponsive_since_;
  std::optional<Clock::time_point> probe_since_;
  bool dialog_ = false;
};

}  // namespace tembrel::platform
