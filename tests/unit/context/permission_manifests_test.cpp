/*
 * Checks the permission manifests that come with the built context: their names and order, the
 * commands behind each permission, the default sets, and the helper that replaces a map entry. The
 * tests read the manifests through one accessor, which hands out a reference, so the test that
 * changes a map takes its own copy first. Expectations come from two places, tables typed into the
 * tests and lists in a fixture file. Orders are compared as whole vectors of keys, so one
 * comparison covers names, number and sequence together.
 */
#include "context/permission_manifests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "built_context.hpp"
#include "fixture_file.hpp"

namespace tembrel::context {
namespace {

// Gives out a const reference into the built context, not a copy. A test that needs to change the
// map must copy it, as the insert test at the end does.
const PermissionManifests& manifests() {
  return built_context().permission_manifests;
}

// Collects the keys in the order the map iterates, so comparing the result with a vector fails on
// a wrong order as well as on a missing or extra key.
std::vector<std::string> keys_of(const auto& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// A prefix sorts first, so "core" comes before "core:app", and the names that start with "core"
// come before "notification". A new manifest has to be put into this list at its sorted place.
TEST(PermissionManifests, ElevenManifestsInByteOrder) {
  EXPECT_EQ(keys_of(manifests()),
            (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu",
                                      "core:path", "core:resources", "core:tray", "core:webview",
                                      "core:window", "notification"}));
}

// Takes the command by value, so the caller's string keeps its underscores: "set_icon" comes back
// as "set-icon". The test below needs both spellings, the hyphenated one for identifiers and the
// stored one for commands.
std::string hyphenated(std::string command) {
  std::ranges::replace(command, '_', '-');
  return command;
}

// Each plugin's commands and each default set against lists typed apart from the product's.
TEST(PermissionManifests, HoldEveryPluginsCommandsAndDefaultSet) {
  const auto lists = fixture_lists("permission_manifests.txt");
  // An unknown list name records a failure and yields an empty vector instead of ending the test,
  // so the remaining manifests are still compared. The non-fatal macro is needed here, because a
  // fatal one cannot be used in a lambda that returns a value.
  const auto list = [&](const std::string& name) {
    const auto it = lists.find(name);
    if (it == lists.end()) ADD_FAILURE() << "no list \"" << name << "\" in the fixture";
    return it == lists.end() ? std::vector<std::string>{} : it->second;
  };
  // List names are a manifest name, a space and a word, so "core:app commands" and "core:app
  // default" both cut down to "core:app". The set merges the two and sorts them, which lets the
  // result be compared directly with the map's keys. This catches a manifest that only one side
  // knows.
  std::set<std::string> listed;
  for (const auto& [name, entries] : lists) listed.insert(name.substr(0, name.find(' ')));
  EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.end()), keys_of(manifests()));

  for (const auto& [name, manifest] : manifests()) {
    SCOPED_TRACE(name);
    // Fatal, because the next line reads through the optional.
    ASSERT_TRUE(manifest.default_set.has_value());
    EXPECT_EQ(manifest.default_set->permissions, list(name + " default"));
    // "core" has no permissions of its own, only a default set that names other default sets, so
    // there are no commands to compare.
    if (name == "core") continue;

    const std::vector<std::string> commands = list(name + " commands");
    // The expected key sequence has all allow identifiers first and then all deny identifiers,
    // each in the fixture's order. It can only equal the map's keys if the fixture lists the
    // commands sorted by their hyphenated names.
    std::vector<std::string> walk;
    for (const char* kind : {"allow-", "deny-"})
      for (const std::string& command : commands) walk.push_back(kind + hyphenated(command));
    EXPECT_EQ(keys_of(manifest.permissions), walk);
    for (const std::string& command : commands) {
      const auto allow = manifest.permissions.find("allow-" + hyphenated(command));
      const auto deny = manifest.permissions.find("deny-" + hyphenated(command));
      // Both lookups are checked before either iterator is read, and the failing command is
      // printed.
      ASSERT_TRUE(allow != manifest.permissions.end() && deny != manifest.permissions.end()) << command;
      // The identifier is hyphenated but the command inside keeps its underscores:
      // "allow-set-icon" has to hold exactly "set_icon".
      EXPECT_EQ(allow->second.allowed_commands, std::vector<std::string>{command});
      EXPECT_EQ(deny->second.denied_commands, std::vector<std::string>{command});
    }
  }
}

TEST(PermissionManifests, PermissionAndDefaultSetCounts) {
  // One row for each manifest. The permission counts are even because each command brings an allow
  // and a deny permission: 30 in "core:app" stand for 15 commands, of which 8 are allowed by
  // default.
  struct Case {
    const char* manifest;
    std::size_t permissions;
    std::size_t default_members;
  };
  const Case cases[] = {
      {"core", 0, 9},          {"core:app", 30, 8},      {"core:event", 8, 4},     {"core:image", 10, 5},
      {"core:menu", 44, 22},   {"core:path", 16, 8},     {"core:resources", 2, 1}, {"core:tray", 24, 12},
      {"core:webview", 36, 4}, {"core:window", 156, 28}, {"notification", 32, 16},
  };
  // Adds up the sizes found, not the expected ones: 0 + 30 + 8 + 10 + 44 + 16 + 2 + 24 + 36 + 156
  // + 32 = 358. Adding a command to a manifest raises its row and this sum by two.
  std::size_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest);
    const PermissionManifest& m = manifests().at(c.manifest);
    EXPECT_EQ(m.permissions.size(), c.permissions);
    ASSERT_TRUE(m.default_set.has_value());
    EXPECT_EQ(m.default_set->permissions.size(), c.default_members);
    total += m.permissions.size();
  }
  EXPECT_EQ(total, 358u);
}

// Every plugin permission follows the rule, every default member names an allow permission of
// its own manifest, and nothing carries data the manifests do not set.
TEST(PermissionManifests, EveryPermissionFollowsTheRule) {
  for (const auto& [name, manifest] : manifests()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(manifest.permission_sets.empty());
    EXPECT_FALSE(manifest.scope_schema.has_value());
    ASSERT_TRUE(manifest.default_set.has_value());
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");

    for (const auto& [id, p] : manifest.permissions) {
      SCOPED_TRACE(id);
      // The identifier is stored twice, as the map key and inside the permission, and the two must
      // agree.
      EXPECT_EQ(id, p.identifier);
      const bool allow = id.starts_with("allow-");
      ASSERT_TRUE(allow || id.starts_with("deny-"));
      // The prefix decides which list must hold the one command; the opposite list must be empty,
      // so that no permission both allows and denies.
      const auto& named = allow ? p.allowed_commands : p.denied_commands;
      const auto& other = allow ? p.denied_commands : p.allowed_commands;
      ASSERT_EQ(named.size(), 1u);
      EXPECT_TRUE(other.empty());
      // 6 and 5 are the lengths of "allow-" and "deny-", so "deny-close" leaves "close" to compare
      // with the suffix made from the command.
      EXPECT_EQ(id.substr(allow ? 6 : 5), permission_suffix(named.front()));
      // Commands must not contain hyphens: "set-icon" and "set_icon" would both hyphenate to the
      // same identifier.
      EXPECT_EQ(named.front().find('-'), std::string::npos);
      EXPECT_FALSE(p.description || p.allowed_scopes || p.denied_scopes || p.target_platforms ||
                   p.permission_version);
      if (allow) {
        EXPECT_TRUE(manifest.permissions.contains("deny-" + id.substr(6)));
      }
    }
    // The members of the "core" default set look like "core:path:default" and name sets in other
    // manifests, so the allow prefix and the lookup in its own permissions do not apply to them.
    if (name == "core") continue;
    for (const std::string& member : manifest.default_set->permissions) {
      EXPECT_TRUE(member.starts_with("allow-")) << member;
      EXPECT_TRUE(manifest.permissions.contains(member)) << member;
    }
  }
}

TEST(PermissionManifests, CoreGathersTheNineCoreDefaultSets) {
  const PermissionManifest& core = manifests().at("core");
  EXPECT_TRUE(core.permissions.empty());
  // The order is part of the expectation and is not alphabetical: path comes before event, and app
  // comes fifth.
  EXPECT_EQ(core.default_set->permissions,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
}

// std::string's order is the byte order: a hyphen before letters, a prefix first.
TEST(PermissionManifests, PermissionsWalkInByteOrder) {
  struct Case {
    const char* manifest;
    const char* first;
    const char* second;
  };
  // Each row names two keys that must be direct neighbours, so the test also fails if another key
  // slips in between. The "allow-unminimize" row covers the step from the last allow key to the
  // first deny key.
  const Case adjacent[] = {
      {"core:menu", "allow-remove", "allow-remove-at"},
      {"core:path", "allow-resolve", "allow-resolve-directory"},
      {"core:tray", "allow-set-icon", "allow-set-icon-as-template"},
      {"core:tray", "allow-set-icon-as-template", "allow-set-icon-with-as-template"},
      {"core:tray", "allow-set-icon-with-as-template", "allow-set-menu"},
      {"core:window", "allow-set-focus", "allow-set-focusable"},
      {"core:window", "allow-set-size", "allow-set-size-constraints"},
      {"core:window", "allow-set-title", "allow-set-title-bar-style"},
      {"core:window", "allow-unminimize", "deny-activity-name"},
      {"notification", "allow-register-action-types", "allow-register-listener"},
  };
  for (const Case& c : adjacent) {
    SCOPED_TRACE(std::string(c.manifest) + " " + c.first);
    const auto& permissions = manifests().at(c.manifest).permissions;
    const auto it = permissions.find(c.first);
    // The end iterator must be ruled out before std::next may advance it, and the successor must
    // be ruled out as the end before its key is read.
    ASSERT_NE(it, permissions.end());
    ASSERT_NE(std::next(it), permissions.end());
    EXPECT_EQ(std::next(it)->first, c.second);
  }
  const auto& window = manifests().at("core:window").permissions;
  EXPECT_EQ(window.begin()->first, "allow-activity-name");
  EXPECT_EQ(window.rbegin()->first, "deny-unminimize");
  const auto& path = manifests().at("core:path").permissions;
  EXPECT_EQ(path.begin()->first, "allow-basename");
  EXPECT_EQ(path.rbegin()->first, "deny-resolve-directory");
}

TEST(PermissionManifests, DefaultSetsKeepTheirStoredOrder) {
  // The lambda returns its vector by value, so each call gives a separate copy that can be indexed
  // or kept in a local.
  const auto members = [](const char* manifest) { return manifests().at(manifest).default_set->permissions; };
  // Default sets are plain lists and are not sorted: "allow-version" stands before "allow-name".
  // Sorting them would break these comparisons.
  EXPECT_EQ(members("core:app"),
            (std::vector<std::string>{"allow-version", "allow-name", "allow-toolkit-version",
                                      "allow-identifier", "allow-bundle-type", "allow-register-listener",
                                      "allow-remove-listener", "allow-supports-multiple-windows"}));
  EXPECT_EQ(members("core:event"),
            (std::vector<std::string>{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));
  EXPECT_EQ(members("core:webview"),
            (std::vector<std::string>{"allow-get-all-webviews", "allow-webview-position",
                                      "allow-webview-size", "allow-internal-toggle-devtools"}));
  EXPECT_EQ(members("core:resources"), (std::vector<std::string>{"allow-close"}));
  EXPECT_EQ(members("core:tray").front(), "allow-new");
  EXPECT_EQ(members("core:path").front(), "allow-resolve-directory");
  EXPECT_EQ(members("core:menu")[4], "allow-remove");
  EXPECT_EQ(members("core:menu")[5], "allow-remove-at");
  EXPECT_EQ(members("notification").front(), "allow-is-permission-granted");
  EXPECT_EQ(members("notification").back(), "allow-permission-state");

  const auto window = members("core:window");
  EXPECT_EQ(window[0], "allow-get-all-windows");
  EXPECT_EQ(window[1], "allow-scale-factor");
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
  // The default window set may read state but holds no setter. It ends with
  // "allow-internal-toggle-maximize", while the similar "allow-toggle-maximize" must not be in it.
  EXPECT_TRUE(std::ranges::none_of(window, [](const std::string& m) { return m.starts_with("allow-set-"); }));
  EXPECT_EQ(std::ranges::count(window, "allow-toggle-maximize"), 0);
}

// The same identifier in several manifests is a different permission in each.
TEST(PermissionManifests, LookupsNeedTheManifestName) {
  struct Case {
    const char* manifest;
    const char* identifier;
    const char* allows;  // nullptr: no such permission
  };
  // "allow-new" is found in three manifests, while "allow-print" is found in "core:webview" and
  // not in "core:tray". The match is exact: the identifier written with underscores finds nothing,
  // although its hyphenated form in the row above does.
  const Case cases[] = {
      {"core:image", "allow-new", "new"},
      {"core:menu", "allow-new", "new"},
      {"core:tray", "allow-new", "new"},
      {"core:webview", "allow-print", "print"},
      {"core:tray", "allow-print", nullptr},
      {"core:window", "allow-set-visible", nullptr},
      {"core:tray", "allow-set-visible", "set_visible"},
      {"core:window", "allow-set-visible-on-all-workspaces", "set_visible_on_all_workspaces"},
      {"core:window", "allow-set_visible_on_all_workspaces", nullptr},
      {"core:path", "allow-is-absolute", "is_absolute"},
      {"core:menu", "allow-set-as-windows-menu-for-nsapp", "set_as_windows_menu_for_nsapp"},
      {"core:app", "allow-app-hide", "app_hide"},
      {"notification", "allow-show", "show"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.manifest) + " " + c.identifier);
    const auto& permissions = manifests().at(c.manifest).permissions;
    const auto it = permissions.find(c.identifier);
    // A null command marks a row whose lookup must fail, and the loop moves on before the iterator
    // would be read.
    if (!c.allows) {
      EXPECT_EQ(it, permissions.end());
      continue;
    }
    ASSERT_NE(it, permissions.end());
    EXPECT_EQ(it->second.allowed_commands, (std::vector<std::string>{c.allows}));
  }
  EXPECT_EQ(manifests().at("core:tray").permissions.at("deny-set-show-menu-on-left-click").denied_commands,
            (std::vector<std::string>{"set_show_menu_on_left_click"}));
}

TEST(PermissionManifests, InsertUnderAPresentNameReplacesAndHandsBackTheOldOne) {
  PermissionManifests copy = manifests();
  // Remembers where the key itself is stored. Finding the same address after the replacement shows
  // that the entry stayed in place and only its value changed.
  const std::string* stored_key = &copy.find("core:menu")->first;
  PermissionManifest replacement;
  auto displaced = insert_replacing(copy, std::string("core:menu"), replacement);
  ASSERT_TRUE(displaced.has_value());
  // The displaced value is the full old manifest with its 44 permissions, while the copy now holds
  // the empty replacement under the same name and still has 11 entries.
  EXPECT_EQ(displaced->permissions.size(), 44u);
  EXPECT_EQ(copy.size(), 11u);
  EXPECT_TRUE(copy.at("core:menu").permissions.empty());
  EXPECT_EQ(&copy.find("core:menu")->first, stored_key);
  // With a name not yet present nothing is displaced, so the result is empty and the map grows
  // from 11 to 12.
  EXPECT_FALSE(insert_replacing(copy, std::string("core:extra"), replacement).has_value());
  EXPECT_EQ(copy.size(), 12u);
}

}  // namespace
}  // namespace tembrel::context
