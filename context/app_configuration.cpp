/*
 * Fills in the constant configuration by plain assignment: app_configuration copies the names and
 * version from the package constants and appends the one window that main_window_config builds.
 * Both functions return fresh values, so a caller may change or move its own without touching
 * another's. Members not assigned keep their struct's defaults, which leaves the optional ones
 * unset.
 */
#include "context/app_configuration.hpp"

#include "context/package_information.hpp"

namespace tembrel::context {

MainWindowConfig main_window_config() {
  MainWindowConfig window;
  window.label = "main";
  window.url = "chrome.html";
  window.title = "Tembrel";
  window.create = true;
  window.dragDropEnabled = true;
  window.center = true;
  window.width = 1280.0;
  window.height = 860.0;
  // Keep the minimum at or below the opening size: 980 by 640 against 1280 by 860.
  window.minWidth = 980.0;
  window.minHeight = 640.0;
  window.resizable = true;
  window.maximizable = true;
  window.minimizable = true;
  window.closable = true;
  window.focus = true;
  window.focusable = true;
  window.visible = true;
  // The title bar is drawn over the content, so the window buttons float over the left end of
  // the tab bar; decorations stay on so that those buttons remain.
  window.decorations = true;
  window.titleBarStyle = TitleBarStyle::Overlay;
  window.hiddenTitle = true;
  window.shadow = true;
  window.allowLinkPreview = true;
  window.generalAutofillEnabled = true;
  window.scrollBarStyle = ScrollBarStyle::Default;
  return window;
}

AppConfiguration app_configuration() {
  AppConfiguration config;
  config.product_name = std::string(kProductName);
  config.main_binary_name = std::string(kPackageName);
  config.version = std::string(kVersionText);
  config.identifier = "cn.tembrel.lite";
  config.windows.push_back(main_window_config());
  config.with_global_api = true;
  config.frontend_dist = "../ui";
  config.bundle.icons = {"icons/icon.icns", "icons/icon.png"};
  config.bundle.rpm_release = "1";
  config.bundle.minimum_macos_version = "10.13";
  config.bundle.minimum_ios_version = "14.0";
  config.bundle.dmg_window_size = {660.0, 400.0};
  config.bundle.dmg_app_position = {180.0, 170.0};
  // The two icons mirror each other about the window's middle: 660 / 2 = 330, and 180 and 480 each
  // lie 150 from it.
  config.bundle.dmg_applications_folder_position = {480.0, 170.0};
  config.bundle.android_min_sdk = 24;
  return config;
}

}  // namespace tembrel::context
