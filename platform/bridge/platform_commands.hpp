#pragma once
// The platform's own page commands that this system's pages use, once the check has granted
// them: the event plugin's listen, unlisten, emit and emit_to, and the window plugin's
// start_dragging and internal_toggle_maximize. The arguments are read here; what the commands
// do to web views and windows is the host's.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/events.hpp"
#include "platform/invoke.hpp"
#include "platform/result.hpp"

namespace tembrel::platform::bridge {

// What the commands act on, seen from the calling web view.
class PlatformCommandHost {
 public:
  virtual ~PlatformCommandHost() = default;
  // The calling web view's listener table.
  virtual void listen(const EventName& event, std::uint64_t handler) = 0;
  virtual void unlisten(const EventName& event, std::uint64_t handler) = 0;
  virtual Status emit(const EventName& event, std::string_view payload_json) = 0;
  // To the web views whose label, or whose window's label, is `target`.
  virtual Status emit_to(std::string_view target, const EventName& event, std::string_view payload_json) = 0;
  // The calling web view's window, or the window named by the call's "label".
  virtual Status start_dragging(std::string_view window_label) = 0;
  virtual Status toggle_maximize(std::string_view window_label) = 0;
};

// Runs the command and answers it. False, without an answer, when this platform does not
// implement the command; the caller rejects it as not found.
bool run_platform_command(std::string_view command, const InvokeBody& body, PlatformCommandHost& host,
                          Responder& responder);

}  // namespace tembrel::platform::bridge
