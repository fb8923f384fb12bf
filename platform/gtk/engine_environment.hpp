#pragma once
// Settings the web engine takes only from the environment of the web processes it starts, set
// in this process before the first of them is launched, and kept out of the programs the shell
// starts for the user (the system browser may be built on the same engine).

#include <string>
#include <vector>

namespace tembrel::platform::gtk {

// Sets what the user has not set already; returns the names it set.
std::vector<std::string> apply_engine_environment();

}  // namespace tembrel::platform::gtk
