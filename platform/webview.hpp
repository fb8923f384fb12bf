#pragma once
// Windows and web views, addressed by label. Handles are shared; every operation takes effect
// before it returns (all of them run on the main thread).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/events.hpp"
#include "platform/geometry.hpp"
#include "platform/result.hpp"
#include "platform/url.hpp"

namespace tembrel::platform {

class App;
class Window;
class WebView;
using AppHandle = std::shared_ptr<App>;

// A page of the application's own, served from the asset table ("chrome.html").
struct AppPage {
  std::string path;
};
using WebViewUrl = std::variant<AppPage, Url>;

using NavigationHandler = std::function<bool(const Url&)>;
using NewWindowHandler = std::function<NewWindowResponse(const Url&, NewWindowFeatures)>;
using PageLoadHandler = std::function<void(const std::shared_ptr<WebView>&, const PageLoadEvent&)>;
// Called for every event of every window.
using WindowEventHandler = std::function<void(const std::shared_ptr<Window>&, const WindowEvent&)>;

// What a child web view is made from. The defaults are those of a web view made from a label
// and an address.
struct WebViewBuilder {
  std::string label;
  WebViewUrl url;
  NavigationHandler on_navigation;
  NewWindowHandler on_new_window;
  PageLoadHandler on_page_load;

  bool focus = true;  // takes the focus when created
  bool drag_drop = true;
  bool link_previews = true;
  bool autofill = true;
  bool javascript = true;
  bool incognito = false;
  bool zoom_hotkeys = false;
  bool browser_extensions = false;
  bool accept_first_mouse = false;
  std::optional<bool> devtools;
  std::optional<bool> background_throttling;
  std::optional<std::string> user_agent;
  std::optional<std::string> proxy_url;
  std::optional<std::string> data_directory;
};

class WebView {
 public:
  virtual ~WebView() = default;
  virtual const std::string& label() const = 0;
  virtual AppHandle app() const = 0;
  virtual std::shared_ptr<Window> window() const = 0;

  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status set_focus() = 0;
  virtual Status close() = 0;
  virtual Status eval(std::string_view script) = 0;
  virtual Status set_position(LogicalPosition position) = 0;
  virtual Status set_size(LogicalSize size) = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual const std::string& label() const = 0;
  virtual AppHandle app() const = 0;

  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status set_focus() = 0;
  // The area that holds the web views, in device pixels.
  virtual Result<PhysicalSize> inner_size() const = 0;
  virtual Result<double> scale_factor() const = 0;
  virtual Result<std::shared_ptr<WebView>> add_child(WebViewBuilder builder, LogicalPosition position,
                                                     LogicalSize size) = 0;
};

}  // namespace tembrel::platform
