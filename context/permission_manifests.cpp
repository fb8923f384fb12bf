/*
 * Expands the static command lists into permission manifests. build_permission_manifests files
 * "core" first, with only a default set of references, then passes each plugin's two lists to
 * plugin_manifest. Permissions and default set members get their identifiers from the same
 * helpers, which is what makes the members resolve within their manifest.
 */
#include "context/permission_manifests.hpp"

#include <algorithm>

#include "context/plugin_commands.hpp"

namespace tembrel::context {
namespace {

std::string allow_identifier(std::string_view command) {
  return "allow-" + permission_suffix(command);
}

PermissionSet default_set(std::vector<std::string> members) {
  return PermissionSet{.identifier = "default", .description = "", .permissions = std::move(members)};
}

// Filed under a copy of its identifier, taken before the permission itself is moved.
void add_permission(PermissionManifest& manifest, Permission permission) {
  std::string key = permission.identifier;
  insert_replacing(manifest.permissions, std::move(key), std::move(permission));
}

}  // namespace

// Commands that differ only in "_" and "-" would share an identifier, and the later permission
// would replace the earlier one in the manifest.
std::string permission_suffix(std::string_view command) {
  std::string suffix(command);
  std::ranges::replace(suffix, '_', '-');
  return suffix;
}

PermissionManifest plugin_manifest(std::span<const std::string_view> commands,
                                   std::span<const std::string_view> default_commands) {
  std::vector<std::string> members;
  members.reserve(default_commands.size());
  // These names are not compared with commands; one missing there would leave a member with no
  // permission behind it.
  for (std::string_view command : default_commands) members.push_back(allow_identifier(command));

  PermissionManifest manifest;
  manifest.default_set = default_set(std::move(members));
  // All allow permissions, then all deny permissions: the map's own byte order.
  for (std::string_view command : commands) {
    Permission allow;
    allow.identifier = allow_identifier(command);
    // The command keeps its underscores: "emit_to" is filed under "allow-emit-to" but allows
    // "emit_to".
    allow.allowed_commands = {std::string(command)};
    add_permission(manifest, std::move(allow));
  }
  for (std::string_view command : commands) {
    Permission deny;
    deny.identifier = "deny-" + permission_suffix(command);
    deny.denied_commands = {std::string(command)};
    add_permission(manifest, std::move(deny));
  }
  return manifest;
}

PermissionManifests build_permission_manifests() {
  PermissionManifests manifests;

  std::vector<std::string> core_members;
  for (std::string_view member : core_default_set_members()) core_members.emplace_back(member);
  PermissionManifest core;
  core.default_set = default_set(std::move(core_members));
  insert_replacing(manifests, std::string("core"), std::move(core));

  for (const PluginCommands& plugin : plugin_commands())
    insert_replacing(manifests, std::string(plugin.manifest),
                     plugin_manifest(plugin.commands, plugin.default_commands));
  return manifests;
}

}  // namespace tembrel::context
