#pragma once
// The tab bar's four commands: new_tab, get_tabs, switch_tab and close_tab.

#include "platform/invoke.hpp"

namespace tembrel::shell {

// True when the command is one of the four (it has then been answered); false leaves the call
// to the platform, which rejects it as not found. Names match byte for byte.
bool handle_shell_command(platform::InvokeRequest& request);
bool handle_shell_command_once(platform::InvokeRequest request);

}  // namespace tembrel::shell
