#include <gtest/gtest.h>

#include "built_context.hpp"
#include "context/brotli_decode.hpp"

namespace tembrel::context {
namespace {

TEST(AppContext, HasOneMainWindowCentredWithItsSizesAndOverlayTitleBar) {
  const AppConfiguration& config = built_context().configuration;
  ASSERT_EQ(config.windows.size(), 1u);
  const MainWindowConfig& w = config.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Tembrel");
  EXPECT_TRUE(w.create);
  EXPECT_EQ(w.width, 1280.0);
  EXPECT_EQ(w.height, 860.0);
  EXPECT_EQ(w.minWidth, 980.0);
  EXPECT_EQ(w.minHeight, 640.0);
  EXPECT_FALSE(w.maxWidth.has_value());
  EXPECT_FALSE(w.maxHeight.has_value());
  EXPECT_TRUE(w.center);
  EXPECT_FALSE(w.x.has_value());
  EXPECT_FALSE(w.y.has_value());
  // The title is hidden and the bar drawn over the content, but the window buttons stay.
  EXPECT_TRUE(w.hiddenTitle);
  EXPECT_EQ(w.titleBarStyle, TitleBarStyle::Overlay);
  EXPECT_TRUE(w.decorations);
  EXPECT_TRUE(w.resizable);
  EXPECT_FALSE(w.fullscreen);
  EXPECT_TRUE(w.visible);
  EXPECT_FALSE(w.userAgent.has_value());
  EXPECT_FALSE(w.devtools.has_value());
}

TEST(AppContext, WindowPageIsServedFromTheAssetTable) {
  const AppContext& context = built_context();
  const std::string key = "/" + context.configuration.windows.front().url;
  EXPECT_EQ(key, "/chrome.html");
  const auto stored = find_asset(context.assets, key);
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(brotli_decompress(*stored).has_value());
}

TEST(AppContext, ProductNameAndVersionAgreeBetweenConfigurationAndPackage) {
  const AppContext& context = built_context();
  EXPECT_EQ(context.configuration.product_name, "TembrelLite");
  EXPECT_EQ(context.package_information.name, context.configuration.product_name);
  EXPECT_EQ(context.configuration.version, "1.0.0");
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
  EXPECT_EQ(context.default_window_icon.rgba.data(), default_window_icon().rgba.data());
  EXPECT_FALSE(context.app_icon.has_value());
  EXPECT_FALSE(context.tray_icon.has_value());
  EXPECT_EQ(context.ipc_pattern, IpcPattern::Direct);
  EXPECT_FALSE(context.app_command_permissions);
}

}  // namespace
}  // namespace tembrel::context
