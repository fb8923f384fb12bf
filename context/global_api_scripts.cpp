/*
 * Puts two borrowed script texts in one list, whose element order is the run order.
 */
#include "context/global_api_scripts.hpp"

#include "platform/scripts/page_scripts.hpp"

namespace tembrel::context {

GlobalApiScripts global_api_scripts() {
  return GlobalApiScripts{{platform::scripts::global_api_script(), platform::scripts::notification_script()}};
}

}  // namespace tembrel::context
