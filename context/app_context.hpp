#pragma once
// The record the platform is built from: configuration, package information, the default
// window icon, the embedded pages and the permission data. Built once at start-up, then owned
// by the platform and read-only.

#include <optional>

#include "context/app_configuration.hpp"
#include "context/asset_table.hpp"
#include "context/capability.hpp"
#include "context/default_window_icon.hpp"
#include "context/global_api_scripts.hpp"
#include "context/package_information.hpp"
#include "context/permission_check.hpp"
#include "context/permission_model.hpp"

namespace tembrel::context {

// Pages hand their calls straight to the native side, with no isolating frame between.
enum class IpcPattern { Direct };

struct AppContext {
  AppConfiguration configuration;
  PackageInformation package_information;
  std::optional<DefaultWindowIcon> app_icon;  // none: the window icon serves
  DefaultWindowIcon default_window_icon;
  std::optional<DefaultWindowIcon> tray_icon;  // none: the shell builds its status-bar icon itself
  AssetTable assets;
  GlobalApiScripts global_api_scripts;
  IpcPattern ipc_pattern = IpcPattern::Direct;
  PermissionManifests permission_manifests;
  MainCapability main_capability;
  DeniedCapability denied_capability;
  CommandScopeTable command_scopes;
  GlobalScopeTable global_scopes;
  // Off: the application ships no permission manifest for its own commands.
  bool app_command_permissions = false;
};

// Has no input but the asset table and no error result: a constant that does not parse is fatal.
AppContext build_app_context(AssetTable assets);

inline CommandDecision check_command(const AppContext& context, const CommandCall& call) {
  return check_command(context.main_capability, context.denied_capability, call);
}

}  // namespace tembrel::context
