#pragma once
// Whether the web engine's sandbox for web processes can start on this machine: it runs them
// under bubblewrap, with the session bus reached through xdg-dbus-proxy, both at fixed paths.

#include "platform/result.hpp"

namespace tembrel::platform::gtk {

// An error that names the missing program or gives bubblewrap's own reason.
Status check_web_sandbox();

}  // namespace tembrel::platform::gtk
