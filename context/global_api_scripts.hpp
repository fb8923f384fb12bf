#pragma once
// The page scripts the platform runs in every page, in this order: its global API, then the
// notification plugin's addition to it. Constant program data, borrowed for the whole run.

#include <string_view>
#include <vector>

namespace tembrel::context {

struct GlobalApiScripts {
  std::vector<std::string_view> scripts;
};

GlobalApiScripts global_api_scripts();

}  // namespace tembrel::context
