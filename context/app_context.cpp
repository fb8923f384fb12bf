/*
 * Gathers the configuration, package information, permission manifests and the caller's asset
 * table into one context, moving the larger parts in instead of copying them. It has no error path
 * of its own.
 */
#include "context/app_context.hpp"

#include "context/permission_manifests.hpp"

namespace tembrel::context {

AppContext build_app_context(AssetTable assets) {
  AppConfiguration configuration = app_configuration();
  PackageInformation package = package_information();
  PermissionManifests manifests = build_permission_manifests();
  // Has to come before the return statement, which moves the manifests away: the resolver reads
  // them by reference and needs them still filled.
  CapabilityTables capability = resolve_main_capability(manifests);

  return AppContext{
      .configuration = std::move(configuration),
      .package_information = std::move(package),
      .app_icon = std::nullopt,
      .default_window_icon = default_window_icon(),
      .tray_icon = std::nullopt,
      .assets = std::move(assets),
      .global_api_scripts = global_api_scripts(),
      .ipc_pattern = IpcPattern::Direct,
      .permission_manifests = std::move(manifests),
      .main_capability = std::move(capability.allowed),
      .denied_capability = std::move(capability.denied),
      .command_scopes = {},
      .global_scopes = {},
      .app_command_permissions = false,
  };
}

}  // namespace tembrel::context
