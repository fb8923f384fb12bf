/*
 * Turns permission references into the command tables for window "main". Resolver walks the
 * manifests and collects command keys in two sets, resolve_grants returns them as sorted lists,
 * and grants_for_main wraps each key in a grant. Errors travel upward as text until
 * resolve_main_capability, which makes them fatal. Denied keys are kept in a table of their own
 * and are not subtracted from the allowed ones.
 */
#include "context/capability.hpp"

#include <array>
#include <set>
#include <utility>

#include "context/build_failure.hpp"

namespace tembrel::context {
namespace {

constexpr std::string_view kCorePrefix = "core:";

// State of one walk, shared by all its recursive calls. It borrows the manifests, which must
// outlive it; the sets drop keys reached more than once.
struct Resolver {
  const PermissionManifests& manifests;
  std::set<std::string> allowed;
  std::set<std::string> denied;
  std::set<std::pair<std::string, std::string>> expanded;  // sets already walked: guards cycles

  // Looks the identifier up in a fixed order: "default" first, then single permissions, then named
  // sets, so a permission hides a set of the same name. A permission adds its keys and returns; a
  // set goes on to the loop below. The first failure ends the walk, with keys found so far left in
  // the sets.
  std::expected<void, std::string> resolve(const std::string& manifest_name, const std::string& identifier) {
    const auto manifest = manifests.find(manifest_name);
    if (manifest == manifests.end())
      return std::unexpected("unknown permission manifest \"" + manifest_name + "\"");

    const PermissionSet* set = nullptr;
    if (identifier == "default") {
      if (!manifest->second.default_set)
        return std::unexpected("permission manifest \"" + manifest_name + "\" has no default set");
      set = &*manifest->second.default_set;
    } else if (const auto permission = manifest->second.permissions.find(identifier);
               permission != manifest->second.permissions.end()) {
      for (const std::string& command : permission->second.allowed_commands)
        allowed.insert(command_key(manifest_name, command));
      for (const std::string& command : permission->second.denied_commands)
        denied.insert(command_key(manifest_name, command));
      return {};
    } else if (const auto named = manifest->second.permission_sets.find(identifier);
               named != manifest->second.permission_sets.end()) {
      set = &named->second;
    } else {
      return std::unexpected("unknown permission \"" + identifier + "\" in \"" + manifest_name + "\"");
    }

    // Marked before its members are walked, so a set that leads back to itself stops here. Meeting
    // a set again counts as success, because its members are already collected or being collected.
    if (!expanded.emplace(manifest_name, identifier).second) return {};
    for (const std::string& member : set->permissions) {
      // "<manifest>:<set>" refers to another manifest; a bare identifier to this one.
      const std::size_t colon = member.rfind(':');
      // Splitting at the last colon keeps colons inside manifest names: "core:window:default"
      // gives manifest "core:window" and identifier "default".
      auto done = colon == std::string::npos ? resolve(manifest_name, member)
                                             : resolve(member.substr(0, colon), member.substr(colon + 1));
      if (!done) return done;
    }
    return {};
  }
};

// The source text serves only the failure message; the pattern was compiled by the caller.
LabelPattern compiled_or_fail(std::expected<LabelPattern, PatternError> pattern, std::string_view source) {
  if (!pattern)
    context_build_failure("window pattern \"" + std::string(source) +
                          "\" does not compile: " + pattern.error().message + " at position " +
                          std::to_string(pattern.error().position));
  return std::move(*pattern);
}

// Used for allowed and denied keys alike, so both tables have the same shape. Each key gets a list
// holding exactly one grant, with its own compiled copy of the window pattern.
MainCapability grants_for_main(const std::vector<std::string>& keys) {
  MainCapability capability;
  for (const std::string& key : keys) {
    ResolvedCommand grant{.caller_origin = LocalOrigin{},
                          .window_patterns = {compiled_or_fail(capability_window_pattern(), "main")},
                          .webview_patterns = {},
                          .scope_number = std::nullopt};
    std::vector<ResolvedCommand> grants;
    grants.push_back(std::move(grant));
    insert_replacing(capability, key, std::move(grants));
  }
  return capability;
}

}  // namespace

std::string command_key(std::string_view manifest, std::string_view command) {
  // The prefix includes the colon, so the manifest "core" itself is not shortened: "core:window"
  // yields "plugin:window|...", while "core" yields "plugin:core|...".
  if (manifest.starts_with(kCorePrefix)) manifest.remove_prefix(kCorePrefix.size());
  return "plugin:" + std::string(manifest) + "|" + std::string(command);
}

std::expected<LabelPattern, PatternError> capability_window_pattern() {
  return compile_label_pattern("main");
}

LabelPattern require_pattern(std::string_view source) {
  return compiled_or_fail(compile_label_pattern(source), source);
}

std::expected<ResolvedKeys, std::string> resolve_grants(const PermissionManifests& manifests,
                                                        std::span<const PermissionReference> grants) {
  Resolver resolver{manifests, {}, {}, {}};
  for (const PermissionReference& grant : grants)
    if (auto done = resolver.resolve(grant.manifest, grant.identifier); !done)
      return std::unexpected(done.error());
  // The sets iterate in ascending order, which gives the lists their byte order without a separate
  // sort.
  return ResolvedKeys{{resolver.allowed.begin(), resolver.allowed.end()},
                      {resolver.denied.begin(), resolver.denied.end()}};
}

CapabilityTables resolve_main_capability(const PermissionManifests& manifests) {
  const std::array<PermissionReference, 2> grants = {{
      {"core", "default"},
      // The tab bar's drag regions move the window.
      {"core:window", "allow-start-dragging"},
  }};
  auto keys = resolve_grants(manifests, grants);
  if (!keys) context_build_failure("the capability of window \"main\" does not resolve: " + keys.error());
  return CapabilityTables{grants_for_main(keys->allowed), grants_for_main(keys->denied)};
}

}  // namespace tembrel::context
