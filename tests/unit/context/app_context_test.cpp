/*
 * Checks the application context that built_context() hands out, which is built once on first use
 * and shared by these tests. The main window's settings are turned into one "key value" line
 * apiece by describe() and the text() overloads, then compared in order with the lines of a
 * fixture file. The other tests hold single fields against literals, follow the window's page to
 * its stored asset, and check that the icon is borrowed and not copied.
 */
#include <gtest/gtest.h>

#include <charconv>

#include "built_context.hpp"
#include "context/brotli_decode.hpp"
#include "fixture_file.hpp"

namespace tembrel::context {
namespace {

// One key and its value as the configuration's table writes it.
std::string text(const std::string& value) {
  // The quotes keep an empty string apart from an absent one: an optional holding an empty string
  // prints as "", while an empty optional prints as unset.
  return "\"" + value + "\"";
}
// A string literal passed to text() would land here and print true, because pointer to bool is a
// standard conversion and beats the conversion to std::string. Pass a std::string instead.
std::string text(bool value) {
  return value ? "true" : "false";
}
std::string text(double value) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest form that reads back as the same double:
  // 800.0 becomes 800, and 100000.0 becomes 1e+05. The fixture has to use those forms. The longest
  // such text for a double is 24 characters, so 32 bytes are enough.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars adds no terminating zero, so the end of the text comes from written.ptr.
  return std::string(buffer, written.ptr);
}
std::string text(Theme value) {
  // Every value other than Light prints as dark, so a further theme would need its own branch to
  // be told apart.
  return value == Theme::Light ? "light" : "dark";
}
std::string text(TitleBarStyle value) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when one is added. A value outside the three cases reaches the "?" below.
  switch (value) {
    case TitleBarStyle::Visible:
      return "visible";
    case TitleBarStyle::Transparent:
      return "transparent";
    case TitleBarStyle::Overlay:
      return "overlay";
  }
  return "?";
}
std::string text(ScrollBarStyle value) {
  return value == ScrollBarStyle::Default ? "default" : "fluent overlay";
}
template <class T>
std::string text(const std::optional<T>& value) {
  // The inner call finds the overloads declared above this template. One for a built-in or
  // standard type has to stay above it too, since argument-dependent lookup would not find it here
  // later.
  return value ? text(*value) : "unset";
}
// The settings made of several values are all unset in this window.
template <class T>
std::string presence(const std::optional<T>& value) {
  // Only presence is reported, so the contents of a set value never reach the comparison.
  return value ? "set" : "unset";
}

// The order of this list is part of the check, because the result is compared element by element
// with the fixture. A new or moved key needs the same change at the same place in main_window.txt.
// A resizable window, for example, gives the line "resizable true".
std::vector<std::string> describe(const MainWindowConfig& w) {
  return {
      "label " + text(w.label),
      "create " + text(w.create),
      "url " + text(w.url),
      "userAgent " + text(w.userAgent),
      "dragDropEnabled " + text(w.dragDropEnabled),
      "center " + text(w.center),
      "x " + text(w.x),
      "y " + text(w.y),
      "width " + text(w.width),
      "height " + text(w.height),
      "minWidth " + text(w.minWidth),
      "minHeight " + text(w.minHeight),
      "maxWidth " + text(w.maxWidth),
      "maxHeight " + text(w.maxHeight),
      "preventOverflow " + presence(w.preventOverflow),
      "resizable " + text(w.resizable),
      "maximizable " + text(w.maximizable),
      "minimizable " + text(w.minimizable),
      "closable " + text(w.closable),
      "title " + text(w.title),
      "fullscreen " + text(w.fullscreen),
      "focus " + text(w.focus),
      "focusable " + text(w.focusable),
      "transparent " + text(w.transparent),
      "maximized " + text(w.maximized),
      "visible " + text(w.visible),
      "decorations " + text(w.decorations),
      "alwaysOnBottom " + text(w.alwaysOnBottom),
      "alwaysOnTop " + text(w.alwaysOnTop),
      "visibleOnAllWorkspaces " + text(w.visibleOnAllWorkspaces),
      "contentProtected " + text(w.contentProtected),
      "skipTaskbar " + text(w.skipTaskbar),
      "windowClassname " + text(w.windowClassname),
      "theme " + text(w.theme),
      "titleBarStyle " + text(w.titleBarStyle),
      "trafficLightPosition " + presence(w.trafficLightPosition),
      "hiddenTitle " + text(w.hiddenTitle),
      "acceptFirstMouse " + text(w.acceptFirstMouse),
      "tabbingIdentifier " + text(w.tabbingIdentifier),
      "additionalBrowserArgs " + text(w.additionalBrowserArgs),
      "shadow " + text(w.shadow),
      "windowEffects " + presence(w.windowEffects),
      "incognito " + text(w.incognito),
      "parent " + text(w.parent),
      "proxyUrl " + text(w.proxyUrl),
      "zoomHotkeysEnabled " + text(w.zoomHotkeysEnabled),
      "browserExtensionsEnabled " + text(w.browserExtensionsEnabled),
      "useHttpsScheme " + text(w.useHttpsScheme),
      "devtools " + text(w.devtools),
      "backgroundColor " + presence(w.backgroundColor),
      "backgroundThrottling " + text(w.backgroundThrottling),
      "javascriptDisabled " + text(w.javascriptDisabled),
      "allowLinkPreview " + text(w.allowLinkPreview),
      "disableInputAccessoryView " + text(w.disableInputAccessoryView),
      "dataDirectory " + text(w.dataDirectory),
      "dataStoreIdentifier " + text(w.dataStoreIdentifier),
      "scrollBarStyle " + text(w.scrollBarStyle),
      "activityName " + text(w.activityName),
      "createdByActivityName " + text(w.createdByActivityName),
      "requestedBySceneIdentifier " + text(w.requestedBySceneIdentifier),
      "generalAutofillEnabled " + text(w.generalAutofillEnabled),
  };
}

TEST(AppContext, HasOneMainWindowWithEveryKeyAsConfigured) {
  const AppConfiguration& config = built_context().configuration;
  // Must stop the test on failure, since front() on an empty list is undefined.
  ASSERT_EQ(config.windows.size(), 1u);
  EXPECT_EQ(describe(config.windows.front()), fixture_lines("main_window.txt"));
}

TEST(AppContext, WindowPageIsServedFromTheAssetTable) {
  const AppContext& context = built_context();
  // The configured url has no leading slash but the asset table's keys do, so chrome.html is
  // looked up as /chrome.html.
  const std::string key = "/" + context.configuration.windows.front().url;
  EXPECT_EQ(key, "/chrome.html");
  const auto stored = find_asset(context.assets, key);
  ASSERT_TRUE(stored.has_value());
  // Shows only that the stored bytes decompress as Brotli; the page's text is not compared.
  EXPECT_TRUE(brotli_decompress(*stored).has_value());
}

TEST(AppContext, ProductNameAndVersionAgreeBetweenConfigurationAndPackage) {
  const AppContext& context = built_context();
  EXPECT_EQ(context.configuration.product_name, "TembrelLite");
  EXPECT_EQ(context.package_information.name, context.configuration.product_name);
  EXPECT_EQ(context.configuration.version, "1.0.0");
  // The parentheses around the braced value keep the preprocessor from splitting it into several
  // macro arguments at its commas. The configuration holds the version as text and the package as
  // numbers, so each is checked in its own form.
  EXPECT_EQ(context.package_information.version, (SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_EQ(context.package_information.description, "Tembrel Lite 客户端（轻壳）");
  EXPECT_EQ(context.package_information.package_name, "tembrel-lite");
  EXPECT_EQ(context.package_information.authors, "");
  EXPECT_EQ(context.configuration.main_binary_name, "tembrel-lite");
  EXPECT_EQ(context.configuration.identifier, "cn.tembrel.lite");
}

TEST(AppContext, CarriesNoPluginSettingsNoSecurityPolicyAndItsBundleSettings) {
  const AppConfiguration& config = built_context().configuration;
  EXPECT_TRUE(config.plugins.empty());
  // Tests for an absent policy; a policy present but empty would fail here.
  EXPECT_FALSE(config.content_security_policy.has_value());
  EXPECT_TRUE(config.with_global_api);
  EXPECT_EQ(config.frontend_dist, "../ui");
  EXPECT_EQ(config.bundle.icons, (std::vector<std::string>{"icons/icon.icns", "icons/icon.png"}));
  EXPECT_EQ(config.bundle.minimum_macos_version, "10.13");
  EXPECT_EQ(config.bundle.minimum_ios_version, "14.0");
  EXPECT_EQ(config.bundle.rpm_release, "1");
  EXPECT_EQ(config.bundle.android_min_sdk, 24u);
  EXPECT_EQ(config.bundle.dmg_window_size.width, 660.0);
  EXPECT_EQ(config.bundle.dmg_window_size.height, 400.0);
  EXPECT_EQ(config.bundle.dmg_app_position.x, 180.0);
  EXPECT_EQ(config.bundle.dmg_applications_folder_position.x, 480.0);
  EXPECT_EQ(config.bundle.dmg_applications_folder_position.y, 170.0);
}

TEST(AppContext, BorrowsTheCompiledInIconAndHasNoOtherIcons) {
  const AppContext& context = built_context();
  // Comparing addresses, not pixels, shows that the context views the same storage as
  // default_window_icon(). A copy with equal pixels would fail.
  EXPECT_EQ(context.default_window_icon.rgba.data(), default_window_icon().rgba.data());
  EXPECT_FALSE(context.app_icon.has_value());
  EXPECT_FALSE(context.tray_icon.has_value());
  EXPECT_EQ(context.ipc_pattern, IpcPattern::Direct);
  EXPECT_FALSE(context.app_command_permissions);
}

}  // namespace
}  // namespace tembrel::context
