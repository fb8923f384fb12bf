#pragma once
// Starting a program for the shell (the system's "open" command): found on the search path,
// given its arguments without a shell, standard streams inherited, never waited for, and
// reaped by the main loop when it ends so that no zombie is left.

#include <string>
#include <vector>

#include "platform/result.hpp"

namespace tembrel::platform::gtk {

// `withheld`: names of variables of this process's environment the program does not get.
Status spawn_detached(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& withheld = {});

}  // namespace tembrel::platform::gtk
