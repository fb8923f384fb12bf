#pragma once
// The application's configuration as the platform is built from it. Everything here is fixed
// when the program is built; `build_app_context` makes owned copies of the constants once.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tembrel::context {

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class ScrollBarStyle { Default, FluentOverlay };

struct Position {
  double x = 0.0;
  double y = 0.0;
};

struct Size {
  double width = 0.0;
  double height = 0.0;
};

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
};

// Keeps a window inside its monitor's work area, less this margin.
struct PreventOverflowMargin {
  double width = 0.0;
  double height = 0.0;
};

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
};

// One configured window. The members keep the configuration's own key names and order; an
// empty optional leaves the key unset, so the platform applies its own behaviour. Sizes and
// positions are logical pixels. `url` names a page of the application's own, served from the
// asset table under "/" + url. The macOS-only keys are carried and have no effect elsewhere.
struct MainWindowConfig {
  std::string label;
  bool create = true;
  std::string url;
  std::optional<std::string> userAgent;
  bool dragDropEnabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800.0;
  double height = 600.0;
  std::optional<double> minWidth;
  std::optional<double> minHeight;
  std::optional<double> maxWidth;
  std::optional<double> maxHeight;
  std::optional<PreventOverflowMargin> preventOverflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool alwaysOnBottom = false;
  bool alwaysOnTop = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  std::optional<std::string> windowClassname;
  std::optional<Theme> theme;
  TitleBarStyle titleBarStyle = TitleBarStyle::Visible;
  std::optional<Position> trafficLightPosition;
  bool hiddenTitle = false;
  bool acceptFirstMouse = false;
  std::optional<std::string> tabbingIdentifier;
  std::optional<std::string> additionalBrowserArgs;
  bool shadow = true;
  std::optional<WindowEffects> windowEffects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxyUrl;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  bool useHttpsScheme = false;
  std::optional<bool> devtools;
  std::optional<Color> backgroundColor;
  std::optional<bool> backgroundThrottling;
  bool javascriptDisabled = false;
  bool allowLinkPreview = true;
  bool disableInputAccessoryView = false;
  std::optional<std::string> dataDirectory;
  std::optional<std::string> dataStoreIdentifier;
  ScrollBarStyle scrollBarStyle = ScrollBarStyle::Default;
  std::optional<std::string> activityName;
  std::optional<std::string> createdByActivityName;
  std::optional<std::string> requestedBySceneIdentifier;
  bool generalAutofillEnabled = true;
};

// Used only when the application is packaged.
struct BundleSettings {
  std::vector<std::string> icons;  // relative to the configuration directory
  std::string minimum_macos_version;
  std::string minimum_ios_version;
  Size dmg_window_size;
  Position dmg_app_position;
  Position dmg_applications_folder_position;
  std::string rpm_release;
  std::uint32_t android_min_sdk = 0;
};

struct AppConfiguration {
  std::string product_name;
  std::string main_binary_name;
  std::string version;
  std::string identifier;
  std::vector<MainWindowConfig> windows;
  // Every page the platform shows gets its page scripts.
  bool with_global_api = true;
  std::optional<std::string> content_security_policy;
  // Relative to the configuration directory; its files are compressed into the asset table.
  std::string frontend_dist;
  std::map<std::string, nlohmann::json, std::less<>> plugins;
  BundleSettings bundle;
};

// The constant parts, as owned copies. Building the whole context goes through
// `build_app_context`; these are its first steps.
MainWindowConfig main_window_config();
AppConfiguration app_configuration();

}  // namespace tembrel::context
