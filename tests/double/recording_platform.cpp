/*
 * Stands in for the platform in tests: windows, web views, menus and the tray are plain objects,
 * and nearly every call on them is logged. Calls run through RecordingApp::record, which appends
 * to `calls`, runs the test's hook and fails on request; windows and web views change their own
 * fields only when it succeeds. The app owns the window and the web views, and these point back
 * weakly, so a handle to one of them does not keep the app alive.
 */
#include "tests/double/recording_platform.hpp"

#include <algorithm>
#include <charconv>

namespace tembrel::testing {
namespace {

std::string number(double value) {
  char buffer[64];
  // Gives the shortest text that reads back as the same double, so 40.0 becomes "40" and expected
  // strings in tests stay short.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, ec == std::errc() ? end : buffer);
}

// For position {0, 40} and size {1280, 780} the text is "0,40 1280x780".
std::string geometry(platform::LogicalPosition position, platform::LogicalSize size) {
  return number(position.x) + "," + number(position.y) + " " + number(size.width) + "x" + number(size.height);
}

const char* predefined_name(platform::PredefinedItem kind) {
  switch (kind) {
    case platform::PredefinedItem::Quit:
      return "Quit";
    case platform::PredefinedItem::Undo:
      return "Undo";
    case platform::PredefinedItem::Redo:
      return "Redo";
    case platform::PredefinedItem::Cut:
      return "Cut";
    case platform::PredefinedItem::Copy:
      return "Copy";
    case platform::PredefinedItem::Paste:
      return "Paste";
    case platform::PredefinedItem::SelectAll:
      return "SelectAll";
    case platform::PredefinedItem::Separator:
      return "Separator";
  }
  return "";
}

}  // namespace

// ---------------------------------------------------------------- web views

RecordingWebView::RecordingWebView(std::weak_ptr<RecordingApp> app, std::string label,
                                   platform::WebViewBuilder b)
    : builder(std::move(b)), app_(std::move(app)), label_(std::move(label)) {}

platform::AppHandle RecordingWebView::app() const {
  return app_.lock();
}

std::shared_ptr<platform::Window> RecordingWebView::window() const {
  auto app = app_.lock();
  return app ? app->window() : nullptr;
}

// The view's label becomes the target, so a test can make one view fail, with "hide:tab-1" in
// `failing`, and leave the others working.
platform::Status RecordingWebView::record(std::string op, std::string detail) {
  auto app = app_.lock();
  if (!app) return platform::fail("application gone");
  return app->record(std::move(op), label_, std::move(detail));
}

platform::Status RecordingWebView::show() {
  auto status = record("show");
  if (status) visible = true;
  return status;
}

platform::Status RecordingWebView::hide() {
  auto status = record("hide");
  if (status) visible = false;
  return status;
}

platform::Status RecordingWebView::set_focus() {
  return record("focus");
}

platform::Status RecordingWebView::close() {
  auto status = record("close");
  if (status) {
    // The view leaves the app's list only after a successful close; after a failed one lookups
    // still find it.
    if (auto app = app_.lock()) app->forget_webview(label_);
  }
  return status;
}

platform::Status RecordingWebView::eval(std::string_view script) {
  return record("eval", std::string(script));
}

platform::Status RecordingWebView::set_position(platform::LogicalPosition p) {
  auto status = record("set_position", number(p.x) + "," + number(p.y));
  if (status) position = p;
  return status;
}

platform::Status RecordingWebView::set_size(platform::LogicalSize s) {
  auto status = record("set_size", number(s.width) + "x" + number(s.height));
  if (status) size = s;
  return status;
}

// ---------------------------------------------------------------- window

platform::AppHandle RecordingWindow::app() const {
  return app_.lock();
}

platform::Status RecordingWindow::show() {
  auto status = app_.lock()->record("window_show", label_);
  if (status) visible = true;
  return status;
}

platform::Status RecordingWindow::hide() {
  auto status = app_.lock()->record("window_hide", label_);
  if (status) visible = false;
  return status;
}

platform::Status RecordingWindow::set_focus() {
  return app_.lock()->record("window_focus", label_);
}

platform::Result<platform::PhysicalSize> RecordingWindow::inner_size() const {
  // Reading the size is logged and can fail as well, which lets a test reach the fallback size in
  // create_tab.
  if (auto status = app_.lock()->record("inner_size", label_); !status)
    return std::unexpected(status.error());
  return physical_size;
}

platform::Result<double> RecordingWindow::scale_factor() const {
  if (auto status = app_.lock()->record("scale_factor", label_); !status)
    return std::unexpected(status.error());
  return scale;
}

platform::Result<std::shared_ptr<platform::WebView>> RecordingWindow::add_child(
    platform::WebViewBuilder builder, platform::LogicalPosition position, platform::LogicalSize size) {
  return app_.lock()->add_webview(std::move(builder), position, size);
}

platform::AppHandle RecordingTrayIcon::app() const {
  return app_.lock();
}

// ---------------------------------------------------------------- app

std::shared_ptr<RecordingApp> RecordingApp::create() {
  std::shared_ptr<RecordingApp> app(new RecordingApp());
  // Window and view receive `app` as a weak pointer, hence the shared pointer has to exist before
  // them.
  app->window_ = std::make_shared<RecordingWindow>(app);
  platform::WebViewBuilder tab_bar;
  // The tab bar's view is there from the start, so webview_labels() begins with "main" before any
  // tab is made.
  tab_bar.label = "main";
  tab_bar.url = platform::AppPage{"chrome.html"};
  app->webviews_.push_back(std::make_shared<RecordingWebView>(app, "main", std::move(tab_bar)));
  app->app_menu = std::make_shared<const platform::Menu>();
  return app;
}

platform::Status RecordingApp::record(std::string op, std::string target, std::string detail) {
  // The probe runs first, so the entry holds its answer for the moment of the call, before the
  // hook can change anything.
  const bool locked = lock_probe && lock_probe();
  // An entry "emit" fails that operation for every target, "hide:tab-1" for one target only. Both
  // lookups have to come before `op` and `target` are moved into the call.
  const bool fails = failing.contains(op) || failing.contains(op + ":" + target);
  Call call{std::move(op), std::move(target), std::move(detail), locked};
  calls.push_back(call);
  // Passes the local copy, not the entry in `calls`: a hook that calls the app again appends to
  // that list meanwhile. A call that is about to fail reaches the log and the hook too.
  if (on_call) on_call(call);
  if (fails) return platform::fail(call.op + " failed");
  return {};
}

std::vector<std::string> RecordingApp::ops() const {
  std::vector<std::string> out;
  for (const Call& call : calls) out.push_back(call.op + " " + call.target);
  return out;
}

std::vector<std::string> RecordingApp::emitted(std::string_view event) const {
  std::vector<std::string> out;
  for (const Call& call : calls) {
    // For an emit the target holds the event name and the detail the JSON text; sends made to fail
    // are included.
    if (call.op == "emit" && call.target == event) out.push_back(call.detail);
  }
  return out;
}

std::shared_ptr<RecordingWebView> RecordingApp::webview(std::string_view label) const {
  auto it = std::ranges::find_if(webviews_, [&](const auto& webview) { return webview->label() == label; });
  return it == webviews_.end() ? nullptr : *it;
}

std::vector<std::string> RecordingApp::webview_labels() const {
  std::vector<std::string> out;
  for (const auto& webview : webviews_) out.push_back(webview->label());
  return out;
}

// A name in `failing` has no effect on lookups, because the status of the record is dropped; the
// result depends on what is held under the label.
std::shared_ptr<platform::Window> RecordingApp::get_window(std::string_view label) {
  (void)record("get_window", std::string(label));
  return window_ && window_->label() == label ? window_ : nullptr;
}

std::shared_ptr<platform::WebView> RecordingApp::get_webview(std::string_view label) {
  (void)record("get_webview", std::string(label));
  return webview(label);
}

platform::Result<std::shared_ptr<platform::WebView>> RecordingApp::add_webview(
    platform::WebViewBuilder builder, platform::LogicalPosition position, platform::LogicalSize size) {
  std::string label = builder.label;
  if (auto status = record("add_child", label, geometry(position, size)); !status) {
    return std::unexpected(status.error());
  }
  // Checked after the record, so the refused attempt is in the log as well.
  if (webview(label)) return platform::fail("a webview with label `" + label + "` already exists");
  auto created = std::make_shared<RecordingWebView>(
      std::static_pointer_cast<RecordingApp>(shared_from_this()), label, std::move(builder));
  // An override puts the view elsewhere than asked; the log keeps the requested position.
  created->position = place_new_webviews_at.value_or(position);
  created->size = size;
  webviews_.push_back(created);
  return created;
}

void RecordingApp::forget_webview(const std::string& label) {
  std::erase_if(webviews_, [&](const auto& webview) { return webview->label() == label; });
  // Listeners are pairs of view label and event name. Without this a later view with the same
  // label would inherit them.
  std::erase_if(listeners_, [&](const auto& listener) { return listener.first == label; });
}

platform::Status RecordingApp::emit(const platform::EventName& event, std::string_view payload_json) {
  // Logged once for the send itself and again as "script" for each listening view, so a test can
  // tell sending from delivery.
  if (auto status = record("emit", event.str(), std::string(payload_json)); !status) return status;
  // A copy: a script delivered re-entrantly may open or close web views.
  const auto targets = webviews_;
  for (const auto& webview : targets) {
    // Asks the live set on each round: a view closed by an earlier delivery has lost its listeners
    // and is skipped, and one opened meanwhile is not in the copy.
    if (!listeners_.contains({webview->label(), event.str()})) continue;
    if (auto status = record("script", webview->label(), std::string(payload_json)); !status) return status;
  }
  return {};
}

platform::Result<platform::MenuEntryHandle> RecordingApp::entry(std::string op, std::string target,
                                                                platform::MenuEntry value) {
  if (auto status = record(std::move(op), std::move(target)); !status) return std::unexpected(status.error());
  return std::make_shared<const platform::MenuEntry>(std::move(value));
}

platform::Result<platform::MenuEntryHandle> RecordingApp::new_menu_item(
    std::string id, std::string text, bool enabled, std::optional<std::string> accelerator) {
  platform::MenuEntry item;
  item.kind = platform::MenuEntry::Kind::Item;
  // Copied, not moved: the id is used again as the target of the record.
  item.id = id;
  item.text = std::move(text);
  item.enabled = enabled;
  item.accelerator = std::move(accelerator);
  return entry("new_menu_item", std::move(id), std::move(item));
}

platform::Result<platform::MenuEntryHandle> RecordingApp::new_predefined_item(platform::PredefinedItem kind) {
  platform::MenuEntry item;
  item.kind = platform::MenuEntry::Kind::Predefined;
  item.predefined = kind;
  item.text = predefined_name(kind);
  return entry("new_predefined_item", predefined_name(kind), std::move(item));
}

platform::Result<platform::MenuEntryHandle> RecordingApp::new_separator() {
  platform::MenuEntry item;
  item.kind = platform::MenuEntry::Kind::Separator;
  return entry("new_separator", "", std::move(item));
}

platform::Result<platform::MenuEntryHandle> RecordingApp::new_submenu(
    std::string text, bool enabled, std::vector<platform::MenuEntryHandle> items) {
  platform::MenuEntry submenu;
  submenu.kind = platform::MenuEntry::Kind::Submenu;
  submenu.text = text;
  submenu.enabled = enabled;
  submenu.children = std::move(items);
  return entry("new_submenu", std::move(text), std::move(submenu));
}

platform::Result<platform::MenuHandle> RecordingApp::new_menu(
    std::vector<platform::MenuEntryHandle> entries) {
  // The target is the number of top-level entries; items inside submenus are not counted.
  if (auto status = record("new_menu", std::to_string(entries.size())); !status) {
    return std::unexpected(status.error());
  }
  return std::make_shared<const platform::Menu>(platform::Menu{std::move(entries)});
}

platform::Result<platform::MenuHandle> RecordingApp::set_app_menu(platform::MenuHandle menu) {
  if (auto status = record("set_app_menu", ""); !status) return std::unexpected(status.error());
  return std::exchange(app_menu, std::move(menu));
}

std::optional<platform::Image> RecordingApp::default_window_icon() const {
  if (!has_icon) return std::nullopt;
  return platform::Image{icon_pixels_, 512, 512};
}

platform::Result<std::shared_ptr<platform::TrayIcon>> RecordingApp::build_tray_icon(
    platform::TrayIconBuilder builder) {
  if (auto status = record("build_tray_icon", builder.id); !status) return std::unexpected(status.error());
  // Built before `builder` is moved into `tray`, as it needs the id.
  auto icon = std::make_shared<RecordingTrayIcon>(std::static_pointer_cast<RecordingApp>(shared_from_this()),
                                                  builder.id);
  tray = std::move(builder);
  return icon;
}

void RecordingApp::request_exit(int code) {
  (void)record("request_exit", std::to_string(code));
  // Noted even when `failing` names request_exit, since the status of the record is dropped.
  exit_requests.push_back(code);
}

platform::Status RecordingApp::start_process(const std::string& program,
                                             const std::vector<std::string>& args) {
  std::string joined;
  // Joined with the 0x1f control character, which keeps arguments with spaces apart: "a b" and "c"
  // become "a b", 0x1f, "c".
  for (const std::string& arg : args) joined += (joined.empty() ? "" : "\x1f") + arg;
  return record("start_process", program, joined);
}

void RecordingApp::shut_down() {
  webviews_.clear();
  listeners_.clear();
  tray.reset();
  // The hooks may hold handles to the app, which would keep it alive in a circle; emptying them
  // breaks it.
  on_call = nullptr;
  lock_probe = nullptr;
}

}  // namespace tembrel::testing
