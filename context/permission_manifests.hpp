#pragma once
// The permission manifests, derived from the plugins' command lists by one rule: every command
// C has exactly "allow-H" (allows C) and "deny-H" (denies C), H being C with "_" written as "-".

#include <span>
#include <string>
#include <string_view>

#include "context/permission_model.hpp"

namespace tembrel::context {

// "set_as_app_menu" -> "set-as-app-menu".
std::string permission_suffix(std::string_view command);

// One plugin manifest: two permissions per command, and a default set of the allow
// permissions of `default_commands`, in their order.
PermissionManifest plugin_manifest(std::span<const std::string_view> commands,
                                   std::span<const std::string_view> default_commands);

// All eleven: "core" (no permissions; its default set gathers the core plugins' default sets)
// and the ten plugin manifests.
PermissionManifests build_permission_manifests();

}  // namespace tembrel::context
