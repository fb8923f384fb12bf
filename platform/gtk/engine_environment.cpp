#include "platform/gtk/engine_environment.hpp"

#include <glib.h>

namespace tembrel::platform::gtk {
namespace {

struct EngineVariable {
  const char* name;
  const char* value;
};

// By default each page gets GPU painting threads of its own, each with a graphics context and
// caches that it keeps for as long as the page lives, shown or hidden: about 15 MiB a tab, held
// mostly by tabs nobody sees. Without them the engine paints on its CPU painting threads, and
// what the pages see and draw stays the same.
constexpr EngineVariable ENGINE_VARIABLES[] = {
    {"WEBKIT_SKIA_GPU_PAINTING_THREADS", "0"},
};

}  // namespace

std::vector<std::string> apply_engine_environment() {
  std::vector<std::string> set;
  for (const auto& variable : ENGINE_VARIABLES) {
    if (g_getenv(variable.name)) continue;  // the user's own choice stands
    if (g_setenv(variable.name, variable.value, TRUE)) set.emplace_back(variable.name);
  }
  return set;
}

}  // namespace tembrel::platform::gtk
