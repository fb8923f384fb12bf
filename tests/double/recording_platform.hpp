#pragma once
// A recording stand-in for the platform: every operation the shell issues is logged in order,
// with whether the shell's state lock was held at the time, and any operation can be made to
// fail on demand.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.hpp"

namespace tembrel::testing {

struct Call {
  std::string op;       // "add_child", "show", "hide", "focus", "close", "eval", "emit", "script", ...
  std::string target;   // a label, a menu id or an event name
  std::string detail;   // payload, script, size or arguments, as text
  bool locked = false;  // the lock probe said the shell's state lock was held
};

class RecordingApp;

class RecordingWebView final : public platform::WebView {
 public:
  RecordingWebView(std::weak_ptr<RecordingApp> app, std::string label, platform::WebViewBuilder builder);

  const std::string& label() const override { return label_; }
  platform::AppHandle app() const override;
  std::shared_ptr<platform::Window> window() const override;

  platform::Status show() override;
  platform::Status hide() override;
  platform::Status set_focus() override;
  platform::Status close() override;
  platform::Status eval(std::string_view script) override;
  platform::Status set_position(platform::LogicalPosition position) override;
  platform::Status set_size(platform::LogicalSize size) override;

  platform::WebViewBuilder builder;
  bool visible = true;
  platform::LogicalPosition position;
  platform::LogicalSize size;

 private:
  platform::Status record(std::string op, std::string detail = {});
  std::weak_ptr<RecordingApp> app_;
  std::string label_;
};

class RecordingWindow final : public platform::Window {
 public:
  explicit RecordingWindow(std::weak_ptr<RecordingApp> app) : app_(std::move(app)) {}

  const std::string& label() const override { return label_; }
  platform::AppHandle app() const override;

  platform::Status show() override;
  platform::Status hide() override;
  platform::Status set_focus() override;
  platform::Result<platform::PhysicalSize> inner_size() const override;
  platform::Result<double> scale_factor() const override;
  platform::Result<std::shared_ptr<platform::WebView>> add_child(platform::WebViewBuilder builder,
                                                                 platform::LogicalPosition position,
                                                                 platform::LogicalSize size) override;

  platform::PhysicalSize physical_size{1280, 860};
  double scale = 1.0;
  bool visible = true;

 private:
  std::weak_ptr<RecordingApp> app_;
  std::string label_ = "main";
};

class RecordingTrayIcon final : public platform::TrayIcon {
 public:
  RecordingTrayIcon(std::weak_ptr<RecordingApp> app, std::string id)
      : app_(std::move(app)), id_(std::move(id)) {}
  const std::string& id() const override { return id_; }
  platform::AppHandle app() const override;

 private:
  std::weak_ptr<RecordingApp> app_;
  std::string id_;
};

class RecordingApp final : public platform::App {
 public:
  // With window "main" (1280 × 860 device pixels at scale 1.0) and its own web view "main".
  static std::shared_ptr<RecordingApp> create();
  ~RecordingApp() override = default;

  // --- the seam
  std::shared_ptr<platform::Window> get_window(std::string_view label) override;
  std::shared_ptr<platform::WebView> get_webview(std::string_view label) override;
  platform::Status emit(const platform::EventName& event, std::string_view payload_json) override;
  platform::Result<platform::MenuEntryHandle> new_menu_item(std::string id, std::string text, bool enabled,
                                                            std::optional<std::string> accelerator) override;
  platform::Result<platform::MenuEntryHandle> new_predefined_item(platform::PredefinedItem kind) override;
  platform::Result<platform::MenuEntryHandle> new_separator() override;
  platform::Result<platform::MenuEntryHandle> new_submenu(
      std::string text, bool enabled, std::vector<platform::MenuEntryHandle> items) override;
  platform::Result<platform::MenuHandle> new_menu(std::vector<platform::MenuEntryHandle> entries) override;
  platform::Result<platform::MenuHandle> set_app_menu(platform::MenuHandle menu) override;
  std::optional<platform::Image> default_window_icon() const override;
  platform::Result<std::shared_ptr<platform::TrayIcon>> build_tray_icon(
      platform::TrayIconBuilder builder) override;
  void request_exit(int code) override;
  platform::Status start_process(const std::string& program, const std::vector<std::string>& args) override;

  // --- faults on demand: an operation fails when `failing` holds "op" or "op:target"
  // ("add_child:tab-3", "show", "inner_size", "new_submenu:编辑", "script:main").
  std::set<std::string> failing;
  bool has_icon = true;
  // Set: new web views land here whatever add_child asked for, so that a test can tell a web
  // view the shell moved from one that was merely created in the right place.
  std::optional<platform::LogicalPosition> place_new_webviews_at;
  void remove_main_window() { window_.reset(); }

  // Says whether the shell's state lock is held; set by the tests that know the state type.
  std::function<bool()> lock_probe;
  // Runs after an operation has been recorded, as a platform callback would run inside it.
  std::function<void(const Call&)> on_call;

  // --- what happened
  std::vector<Call> calls;
  std::vector<std::string> ops() const;                            // "op target" of every call, in order
  std::vector<std::string> emitted(std::string_view event) const;  // payloads, in order
  std::shared_ptr<RecordingWindow> window() const { return window_; }
  std::shared_ptr<RecordingWebView> webview(std::string_view label) const;
  std::vector<std::string> webview_labels() const;  // open ones, in creation order
  void listen(std::string label, std::string event) {
    listeners_.insert({std::move(label), std::move(event)});
  }

  platform::MenuHandle app_menu;
  std::optional<platform::TrayIconBuilder> tray;
  std::vector<int> exit_requests;

  // Handlers of the web views own copies of the app; dropping the web views breaks the cycle.
  void shut_down();

  // Used by the windows and web views it owns.
  platform::Status record(std::string op, std::string target, std::string detail = {});
  platform::Result<std::shared_ptr<platform::WebView>> add_webview(platform::WebViewBuilder builder,
                                                                   platform::LogicalPosition position,
                                                                   platform::LogicalSize size);
  void forget_webview(const std::string& label);

 private:
  RecordingApp() = default;
  platform::Result<platform::MenuEntryHandle> entry(std::string op, std::string target,
                                                    platform::MenuEntry value);

  std::shared_ptr<RecordingWindow> window_;
  std::vector<std::shared_ptr<RecordingWebView>> webviews_;
  std::set<std::pair<std::string, std::string>> listeners_;
  std::vector<std::uint8_t> icon_pixels_ = std::vector<std::uint8_t>(4 * 512 * 512, 0x80);
};

}  // namespace tembrel::testing
