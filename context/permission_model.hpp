#pragma once
// Which platform commands exist per plugin, which named permissions allow or deny them, and
// which permissions make up each plugin's default set.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "context/ordered_map.hpp"

namespace tembrel::context {

struct Permission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<nlohmann::json>> allowed_scopes;
  std::optional<std::vector<nlohmann::json>> denied_scopes;
  std::optional<std::vector<std::string>> target_platforms;
  std::optional<std::uint64_t> permission_version;  // positive when present
};

// Members are either permission identifiers of the same manifest or references to a set of
// another manifest, "<manifest>:<set>" (the text after the last colon names the set).
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  OrderedMap<Permission> permissions;
  OrderedMap<PermissionSet> permission_sets;
  std::optional<nlohmann::json> scope_schema;
};

// Keyed by manifest name: "core", "core:app", ..., "notification".
using PermissionManifests = OrderedMap<PermissionManifest>;

}  // namespace tembrel::context
