/*
 * Checks the command grants in the product's context, and the resolver that turns permission
 * references into lists of allowed and denied command keys. The first tests read the shared table
 * through capability() and compare its keys, counts and order, and the one test that changes a
 * table works on a copy. The ResolveGrants tests use three small manifests, rebuilt for each test,
 * whose references can be followed by hand.
 */
#include "context/capability.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "built_context.hpp"
#include "context/permission_manifests.hpp"
#include "fixture_file.hpp"

namespace tembrel::context {
namespace {

// Returns a reference into the one static context, so iterators from separate calls belong to the
// same map. The comparisons of find() with end() below depend on that; returning a copy would
// break them.
const MainCapability& capability() {
  return built_context().main_capability;
}

TEST(MainCapability, HoldsNinetyThreeKeysEachWithOneLocalGrantForWindowMain) {
  // An assertion and not an expectation, because begin() and rbegin() are dereferenced next and an
  // empty map has nothing there.
  ASSERT_EQ(capability().size(), 93u);
  EXPECT_EQ(capability().begin()->first, "plugin:app|bundle_type");
  EXPECT_EQ(capability().rbegin()->first, "plugin:window|title");
  for (const auto& [key, grants] : capability()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(key.starts_with("plugin:"));
    // Guards front() below. A failed assertion leaves the whole test, not just this round of the
    // loop, so the trace names the first bad key only.
    ASSERT_EQ(grants.size(), 1u);
    const ResolvedCommand& grant = grants.front();
    EXPECT_TRUE(std::holds_alternative<LocalOrigin>(grant.caller_origin));
    ASSERT_EQ(grant.window_patterns.size(), 1u);
    EXPECT_EQ(grant.window_patterns.front().source, "main");
    EXPECT_TRUE(grant.webview_patterns.empty());
    EXPECT_FALSE(grant.scope_number.has_value());
  }
}

TEST(MainCapability, KeysAreTheGrantedCommandsInByteOrder) {
  std::vector<std::string> keys;
  // The keys are collected in the map's own order and compared line by line, so the fixture has to
  // be sorted by bytes as well.
  for (const auto& [key, grants] : capability()) keys.push_back(key);
  EXPECT_EQ(keys, fixture_lines("main_capability_keys.txt"));
}

TEST(MainCapability, GrantsPerPlugin) {
  std::map<std::string, std::size_t> per_plugin;
  // Counts by the part before the bar: "plugin:app|version" adds one to "plugin:app". A key
  // without a bar would be counted under its full text and so show up as an extra entry. The nine
  // expected counts add up to the 93 keys checked above.
  for (const auto& [key, grants] : capability()) ++per_plugin[key.substr(0, key.find('|'))];
  EXPECT_EQ(per_plugin, (std::map<std::string, std::size_t>{{"plugin:app", 8},
                                                            {"plugin:event", 4},
                                                            {"plugin:image", 5},
                                                            {"plugin:menu", 22},
                                                            {"plugin:path", 8},
                                                            {"plugin:resources", 1},
                                                            {"plugin:tray", 12},
                                                            {"plugin:webview", 4},
                                                            {"plugin:window", 29}}));
}

TEST(MainCapability, GrantsOnlyTheDefaultSetsAndWindowDragging) {
  struct Case {
    const char* key;
    bool granted;
  };
  // The four bare names at the end belong to no plugin. They have no grant here, yet a local page
  // can still call them, because check_command routes them to the application.
  const Case cases[] = {
      {"plugin:event|listen", true},
      {"plugin:event|unlisten", true},
      {"plugin:window|start_dragging", true},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:app|toolkit_version", true},
      {"plugin:webview|internal_toggle_devtools", true},
      {"plugin:window|start_resize_dragging", false},
      {"plugin:window|toggle_maximize", false},
      {"plugin:window|close", false},
      {"plugin:window|set_title", false},
      {"plugin:app|app_hide", false},
      {"plugin:webview|create_webview", false},
      {"plugin:notification|notify", false},
      {"plugin:notification|is_permission_granted", false},
      {"new_tab", false},
      {"get_tabs", false},
      {"switch_tab", false},
      {"close_tab", false},
  };
  for (const Case& c : cases) EXPECT_EQ(capability().contains(c.key), c.granted) << c.key;
  // Sweeps the whole table, so it also catches a notification command that the cases do not name.
  EXPECT_TRUE(std::ranges::none_of(
      capability(), [](const auto& e) { return e.first.starts_with("plugin:notification|"); }));
}

TEST(MainCapability, KeysWalkInByteOrder) {
  // Each pair must be direct neighbours, so a key slipping in between also fails. A key sorts
  // before a longer one that starts with it, as with remove and remove_at. In set_as_window_menu
  // the underscore (0x5F) comes before the s (0x73) of set_as_windows_menu_for_nsapp.
  const std::pair<const char*, const char*> adjacent[] = {
      {"plugin:menu|remove", "plugin:menu|remove_at"},
      {"plugin:menu|set_as_window_menu", "plugin:menu|set_as_windows_menu_for_nsapp"},
      {"plugin:tray|set_icon", "plugin:tray|set_icon_as_template"},
      {"plugin:tray|set_icon_as_template", "plugin:tray|set_icon_with_as_template"},
      {"plugin:window|is_maximizable", "plugin:window|is_maximized"},
      {"plugin:app|supports_multiple_windows", "plugin:app|toolkit_version"},
      {"plugin:app|toolkit_version", "plugin:app|version"},
  };
  for (const auto& [first, second] : adjacent) {
    const auto it = capability().find(first);
    ASSERT_NE(it, capability().end()) << first;
    // The first key of a pair could be the last in the map, and end() must not be dereferenced.
    ASSERT_NE(std::next(it), capability().end());
    EXPECT_EQ(std::next(it)->first, second);
  }
}

TEST(MainCapability, CompanionTablesAreEmpty) {
  EXPECT_TRUE(built_context().denied_capability.empty());
  EXPECT_TRUE(built_context().command_scopes.empty());
  EXPECT_TRUE(built_context().global_scopes.empty());
}

TEST(MainCapability, InsertUnderAPresentKeyReplacesAndHandsBackTheOldList) {
  // The shared table is const and used by other tests, so the replacement is tried on a copy.
  MainCapability copy = capability();
  // The key is already present, so its one-grant list is handed back and the new empty list takes
  // its place. The key itself stays, which is why the size is still 93.
  auto displaced = insert_replacing(copy, std::string("plugin:event|listen"), std::vector<ResolvedCommand>{});
  ASSERT_TRUE(displaced.has_value());
  EXPECT_EQ(displaced->size(), 1u);
  EXPECT_TRUE(copy.at("plugin:event|listen").empty());
  EXPECT_EQ(copy.size(), 93u);
}

TEST(CapabilityWindowPattern, IsFourLiteralsWithBothFlagsClear) {
  auto pattern = capability_window_pattern();
  ASSERT_TRUE(pattern.has_value());
  EXPECT_EQ(pattern->source, "main");
  EXPECT_EQ(pattern->tokens, (std::vector<PatternToken>{LiteralChar{U'm'}, LiteralChar{U'a'},
                                                        LiteralChar{U'i'}, LiteralChar{U'n'}}));
  EXPECT_FALSE(pattern->is_recursive);
  EXPECT_FALSE(pattern->has_wildcard);
}

TEST(CapabilityWindowPatternDeathTest, APatternThatDoesNotCompileIsFatalWithMessageAndPosition) {
  // The statement runs in a child process, and its error output is matched against a regular
  // expression, hence the escaped asterisks. Position 2 is the first asterisk of ma**in, counting
  // from zero.
  EXPECT_DEATH(require_pattern("ma**in"),
               "window pattern \"ma\\*\\*in\" does not compile: recursive wildcards must form a single path "
               "component at position 2");
}

// The resolver on a small hand-made set of manifests: references across manifests, named sets,
// deny permissions, and references that lead nowhere.
class ResolveGrants : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string_view a_commands[] = {"one", "two_words", "three"};
    const std::string_view a_defaults[] = {"two_words"};
    // The tests rely on this giving "allow-" and "deny-" permissions for the commands, such as
    // allow-one and deny-three, and a default set built from the second list.
    PermissionManifest a = plugin_manifest(a_commands, a_defaults);
    // A bare name refers to this same manifest. A name with colons is split at the last one, so
    // "core:b:default" means default in manifest "core:b".
    a.permission_sets["extra"] = PermissionSet{"extra", "", {"allow-one", "deny-three", "core:b:default"}};
    manifests["core:a"] = std::move(a);

    const std::string_view b_commands[] = {"four"};
    PermissionManifest b = plugin_manifest(b_commands, b_commands);
    // A cycle back to a's named set must not loop.
    b.default_set->permissions.push_back("core:a:extra");
    manifests["core:b"] = std::move(b);
    // This manifest has no commands of its own and only leads to the default sets of the other
    // two.
    manifests["top"].default_set = PermissionSet{"default", "", {"core:a:default", "core:b:default"}};
  }

  // Reads manifests at the time of the call, so a test may alter them first, as the last one does.
  std::expected<ResolvedKeys, std::string> resolve(std::vector<PermissionReference> grants) const {
    return resolve_grants(manifests, grants);
  }

  PermissionManifests manifests;
};

TEST_F(ResolveGrants, FollowsSetReferencesAcrossManifests) {
  // From top, the default set of core:a gives two_words, and that of core:b gives four and leads
  // to extra. That set allows one, denies three and points back to core:b. The key for four is
  // listed once although its set is reached twice, and the allowed keys come out in byte order.
  auto keys = resolve({{"top", "default"}});
  ASSERT_TRUE(keys.has_value()) << keys.error();
  EXPECT_EQ(keys->allowed, (std::vector<std::string>{"plugin:a|one", "plugin:a|two_words", "plugin:b|four"}));
  EXPECT_EQ(keys->denied, (std::vector<std::string>{"plugin:a|three"}));
}

TEST_F(ResolveGrants, ASinglePermissionGrantsItsCommandOnly) {
  auto keys = resolve({{"core:a", "allow-three"}});
  ASSERT_TRUE(keys.has_value());
  EXPECT_EQ(keys->allowed, (std::vector<std::string>{"plugin:a|three"}));
  EXPECT_TRUE(keys->denied.empty());
}

TEST_F(ResolveGrants, AReferenceThatLeadsNowhereIsAnErrorNamingIt) {
  struct Case {
    PermissionReference grant;
    const char* error;
  };
  const Case cases[] = {
      {{"core:missing", "default"}, "unknown permission manifest \"core:missing\""},
      {{"core:a", "allow-four"}, "unknown permission \"allow-four\" in \"core:a\""},
  };
  for (const Case& c : cases) {
    auto keys = resolve({c.grant});
    ASSERT_FALSE(keys.has_value());
    EXPECT_EQ(keys.error(), c.error);
  }
  // This bad reference is reached only through top and then core:b. The error still comes back to
  // the caller, in place of the keys that the good references would have given.
  manifests["core:b"].default_set->permissions.push_back("core:nowhere:default");
  auto keys = resolve({{"top", "default"}});
  ASSERT_FALSE(keys.has_value());
  EXPECT_EQ(keys.error(), "unknown permission manifest \"core:nowhere\"");
}

}  // namespace
}  // namespace tembrel::context
