#pragma once
// The resolved capability: for every platform command a page may call at all, the grants under
// which a call is accepted. Resolved once, from the permission manifests and the grants given to
// the local pages of window "main".

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "context/label_pattern.hpp"
#include "context/ordered_map.hpp"
#include "context/permission_model.hpp"

namespace tembrel::context {

// Pages the platform serves from the application's own assets.
struct LocalOrigin {};
// Pages whose URL matches the glob `url` (its source text and compiled form).
struct RemoteOrigin {
  LabelPattern url;
};
using CallerOrigin = std::variant<LocalOrigin, RemoteOrigin>;

struct ResolvedCommand {
  CallerOrigin caller_origin;
  std::vector<LabelPattern> window_patterns;
  std::vector<LabelPattern> webview_patterns;
  std::optional<std::uint64_t> scope_number;
};

// Command key ("plugin:<plugin>|<command>") to its grants, the first matching one counting.
using MainCapability = OrderedMap<std::vector<ResolvedCommand>>;
// Same shape: calls refused even when a grant matches.
using DeniedCapability = OrderedMap<std::vector<ResolvedCommand>>;

struct ScopeEntry {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};
using CommandScopeTable = std::map<std::uint64_t, ScopeEntry, std::less<>>;
using GlobalScopeTable = OrderedMap<ScopeEntry>;

// "core:event" -> "plugin:event|<command>"; a manifest outside "core:" keeps its whole name.
std::string command_key(std::string_view manifest, std::string_view command);

// The window pattern of every grant: "main".
std::expected<LabelPattern, PatternError> capability_window_pattern();

// Compiles a constant pattern of the context; one that does not compile is fatal, with the
// compile error's message and position.
LabelPattern require_pattern(std::string_view source);

// A reference to a permission or set: the manifest it lives in and its identifier there
// ("default" names the manifest's default set).
struct PermissionReference {
  std::string manifest;
  std::string identifier;
};

// The command keys a list of grants reaches, allowed and denied, each set in byte order.
struct ResolvedKeys {
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
};

// Follows set references through the manifests. A reference that names no manifest,
// permission or set is an error naming it.
std::expected<ResolvedKeys, std::string> resolve_grants(const PermissionManifests& manifests,
                                                        std::span<const PermissionReference> grants);

struct CapabilityTables {
  MainCapability allowed;
  DeniedCapability denied;
};

// What window "main"'s local pages are granted: the "core" default set and the window plugin's
// "allow-start-dragging", each key with one grant for local pages in windows matching "main".
// Data that does not resolve is fatal: it is constant, so it is a build fault.
CapabilityTables resolve_main_capability(const PermissionManifests& manifests);

}  // namespace tembrel::context
