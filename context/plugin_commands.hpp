#pragma once
// The command lists the permission manifests are derived from.

#include <span>
#include <string_view>

namespace tembrel::context {

struct PluginCommands {
  std::string_view manifest;  // "core:app", ..., "notification"
  // Every command of the plugin, in byte order.
  std::span<const std::string_view> commands;
  // The commands whose allow permissions form the default set, in the set's own order.
  std::span<const std::string_view> default_commands;
};

// The ten plugin manifests, in byte order of their names.
std::span<const PluginCommands> plugin_commands();

// The "core" manifest's default set: one reference per core plugin's default set.
std::span<const std::string_view> core_default_set_members();

}  // namespace tembrel::context
