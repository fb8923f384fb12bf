#include "platform/gtk/gtk_webview.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/bridge/app_scheme.hpp"
#include "platform/bridge/ipc_message.hpp"
#include "platform/gtk/command_bridge.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/gtk_window.hpp"
#include "platform/gtk_menus/loop_post.hpp"

namespace tembrel::platform::gtk {
namespace {

// The page script posts on this channel; see platform/scripts/global_api.js.
constexpr const char* MESSAGE_CHANNEL = "shellIpc";
// How often the hang watch looks at the web process and sends it a probe.
constexpr guint WATCH_INTERVAL_MS = 1000;

// What a probe's answer needs to find its web view, if that still exists.
struct Probe {
  std::weak_ptr<GtkShellWebView> view;
  unsigned serial = 0;
};

Status closed_error() {
  return fail("the web view is closed");
}

// Whether WebKit shows its error page for a failed load: not for one that was cancelled or
// handed elsewhere, which leave the page as it was.
bool shows_error_page(const GError* error) {
  return !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) &&
         !g_error_matches(error, WEBKIT_POLICY_ERROR,
                          WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
         !g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD);
}

std::string address_of(const WebViewUrl& url) {
  if (const auto* page = std::get_if<AppPage>(&url)) return bridge::app_page_uri(page->path);
  return std::get<Url>(url).str();
}

// The length of a page's string as the engine holds it, read without copying the text out.
double utf16_length(JSCValue* text) {
  JSCContext* context = jsc_value_get_context(text);
  g_autoptr(JSCValue) measure =
      jsc_context_evaluate(context, "(function (text) { return text.length; })", -1);
  g_autoptr(JSCValue) length = jsc_value_function_call(measure, JSC_TYPE_VALUE, text, G_TYPE_NONE);
  return jsc_value_to_double(length);
}

// While a web view's navigation or new-window handler runs, what the handler has the
// application do (start a process, make a web view) is charged to that web view.
class RequesterScope final {
 public:
  RequesterScope(std::shared_ptr<GtkApp> app, PageRequester requester) : app_(std::move(app)) {
    if (app_) previous_ = app_->swap_requester(std::move(requester));
  }
  ~RequesterScope() {
    if (app_) app_->swap_requester(std::move(previous_));
  }
  RequesterScope(const RequesterScope&) = delete;
  RequesterScope& operator=(const RequesterScope&) = delete;

 private:
  std::shared_ptr<GtkApp> app_;
  PageRequester previous_;
};

// A link followed with the middle button, or with Ctrl or Shift held, is the user asking for it
// in a window of its own; the engine reports it as an ordinary navigation of the page.
bool asks_for_new_window(WebKitNavigationAction* action) {
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
    return false;
  return webkit_navigation_action_get_mouse_button(action) == GDK_BUTTON_MIDDLE ||
         (webkit_navigation_action_get_modifiers(action) & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
}

}  // namespace

GtkShellWebView::GtkShellWebView(std::weak_ptr<GtkApp> app, std::weak_ptr<GtkShellWindow> window,
                                 WebViewBuilder builder, WebKitWebView* related,
                                 std::weak_ptr<GtkShellWebView> peer)
    : app_(std::move(app)),
      window_(std::move(window)),
      label_(builder.label),
      builder_(std::move(builder)),
      peer_(std::move(peer)) {
  auto owner = app_.lock();
  content_ = webkit_user_content_manager_new();
  for (const std::string& script : owner->page_scripts()) {
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, user_script);
    webkit_user_script_unref(user_script);
  }
  // The content manager stays this view's own even when the process is shared. A related view
  // brings its own web context, and naming one beside it is refused with a critical.
  view_ = WEBKIT_WEB_VIEW(related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                 "user-content-manager", content_, nullptr)
                                  : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", owner->web_context(),
                                                 "user-content-manager", content_, nullptr));
  g_object_ref_sink(view_);

  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_javascript(settings, builder_.javascript);
  if (builder_.devtools) webkit_settings_set_enable_developer_extras(settings, *builder_.devtools);
  if (builder_.user_agent) webkit_settings_set_user_agent(settings, builder_.user_agent->c_str());
  // No page may take the whole window and screen. The API is switched off rather than its
  // request refused in "enter-fullscreen": there the page would still be told yes and fill the
  // tab as if the screen were its own.
  webkit_settings_set_enable_fullscreen(settings, FALSE);
  gtk_widget_set_can_focus(GTK_WIDGET(view_), TRUE);
  focus_pending_ = builder_.focus;
}

GtkShellWebView::~GtkShellWebView() {
  release_widget();
}

void GtkShellWebView::start() {
  g_signal_connect(content_, (std::string("script-message-received::") + MESSAGE_CHANNEL).c_str(),
                   G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler(content_, MESSAGE_CHANNEL);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(on_responsive_notify), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(on_script_dialog), this);
  watch_source_ = g_timeout_add(WATCH_INTERVAL_MS, on_watch_tick, this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(on_permission_request), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_press_event), this);
  g_signal_connect(view_, "key-press-event", G_CALLBACK(on_key_press_event), this);
  // The window's own page is the tab bar: the engine's page menu (Reload among it) has no
  // place there. Console tabs keep it.
  if (!placed_) g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), this);
  webkit_web_view_load_uri(view_, address_of(builder_.url).c_str());
}

bool GtkShellWebView::is_local_page() const {
  auto window = window_.lock();
  if (!window || !bridge::is_app_origin(committed_uri_)) return false;
  const auto webviews = window->webviews();
  return !webviews.empty() && webviews.front().get() == this;
}

AppHandle GtkShellWebView::app() const {
  return app_.lock();
}

std::shared_ptr<Window> GtkShellWebView::window() const {
  return window_.lock();
}

Status GtkShellWebView::show() {
  if (closed()) return closed_error();
  // GTK keeps no allocation for a hidden child, and the size it is given while hidden may not
  // reach the page: lay it out again once it shows, and have it measured afresh.
  gtk_widget_show(widget());
  apply_layout();
  gtk_widget_queue_resize(widget());
  // A web view made to take the focus keeps that claim until it is first shown: a new tab is
  // hidden while it is recorded and shown after, and GTK drops the focus of a hidden widget.
  if (focus_pending_) {
    focus_pending_ = false;
    gtk_widget_grab_focus(widget());
  }
  return {};
}

Status GtkShellWebView::hide() {
  if (closed()) return closed_error();
  gtk_widget_hide(widget());
  return {};
}

Status GtkShellWebView::set_focus() {
  if (closed()) return closed_error();
  gtk_widget_grab_focus(widget());
  return {};
}

Status GtkShellWebView::close() {
  if (closed()) return closed_error();
  release_widget();
  if (auto window = window_.lock()) window->forget_child(this);
  return {};
}

void GtkShellWebView::release_widget() {
  if (closed()) return;
  // Closed by the application: its process ending now is no crash to recover from.
  if (watch_source_) g_source_remove(std::exchange(watch_source_, 0));
  if (recovery_source_) g_source_remove(std::exchange(recovery_source_, 0));
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
  webkit_user_content_manager_unregister_script_message_handler(content_, MESSAGE_CHANNEL);
  gtk_widget_destroy(widget());
  g_object_unref(view_);
  view_ = nullptr;
  g_object_unref(content_);
  content_ = nullptr;
  listeners_.clear();
  builder_.on_navigation = nullptr;
  builder_.on_new_window = nullptr;
  builder_.on_page_load = nullptr;
  // Web views that waited for this one to come back wait no more.
  recovery_settled();
}

Status GtkShellWebView::eval(std::string_view script) {
  if (closed()) return closed_error();
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return {};
}

Status GtkShellWebView::set_position(LogicalPosition position) {
  if (closed()) return closed_error();
  position_ = position;
  apply_layout();
  return {};
}

Status GtkShellWebView::set_size(LogicalSize size) {
  if (closed()) return closed_error();
  size_ = size;
  apply_layout();
  return {};
}

void GtkShellWebView::apply_layout() {
  if (!placed_ || closed()) return;
  GtkWidget* parent = gtk_widget_get_parent(widget());
  if (parent && GTK_IS_FIXED(parent)) {
    gtk_fixed_move(GTK_FIXED(parent), widget(), static_cast<int>(position_.x), static_cast<int>(position_.y));
  }
  gtk_widget_set_size_request(widget(), static_cast<int>(size_.width), static_cast<int>(size_.height));
}

void GtkShellWebView::report_page_load(PageLoadKind kind) {
  if (!builder_.on_page_load) return;
  const char* uri = webkit_web_view_get_uri(view_);
  auto url = Url::parse(uri ? uri : "");
  if (!url) return;                      // an address we cannot read is not reported
  auto handler = builder_.on_page_load;  // the handler may close this web view
  handler(shared_from_this(), PageLoadEvent{std::move(*url), kind});
}

gboolean GtkShellWebView::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  // Responses keep WebKit's own rules.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (self->showing_error_page_ &&
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_RELOAD) {
    // The error page is a document of its own (about:blank to a reload): reloading it would show
    // it again, or hand "about:blank" to the browser. Ask for the address that failed instead.
    webkit_policy_decision_ignore(decision);
    std::weak_ptr<GtkShellWebView> weak = self->weak_from_this();
    gtk_menus::post_to_loop([weak] {
      if (auto view = weak.lock(); view && !view->closed()) {
        webkit_web_view_load_uri(view->view_, view->committed_uri_.c_str());
      }
    });
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || asks_for_new_window(action)) {
    // The new-window handler decides these as it decides window.open, and the page that asked
    // stays: left to the engine, a middle click or Ctrl+click takes the asking page there.
    (void)on_create(view, action, data);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A web view made for one of the app's own pages shows that page and nothing else: no link,
  // drop, script or reload takes it to another address.
  if (const auto* page = std::get_if<AppPage>(&self->builder_.url)) {
    if (bridge::is_app_page(uri ? uri : "", page->path)) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);
    }
    return TRUE;
  }
  if (!self->builder_.on_navigation) return FALSE;
  auto url = Url::parse(uri ? uri : "");
  // What cannot be read cannot be judged: it goes nowhere, and nobody is handed it.
  if (!url) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  auto keep_alive = self->shared_from_this();
  auto handler = self->builder_.on_navigation;
  RequesterScope requester(self->app_.lock(),
                           {keep_alive, webkit_navigation_action_is_user_gesture(action) != 0});
  if (handler(*url)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

GtkWidget* GtkShellWebView::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  self->note_sign_of_life();
  if (!self->builder_.on_new_window) return nullptr;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  auto url = Url::parse(uri ? uri : "");
  if (!url) return nullptr;
  NewWindowFeatures features;
  features.opener = std::shared_ptr<void>(g_object_ref(view), g_object_unref);
  features.features = std::shared_ptr<void>(webkit_navigation_action_copy(action), [](void* copy) {
    webkit_navigation_action_free(static_cast<WebKitNavigationAction*>(copy));
  });
  auto keep_alive = self->shared_from_this();
  auto handler = self->builder_.on_new_window;
  RequesterScope requester(self->app_.lock(),
                           {keep_alive, webkit_navigation_action_is_user_gesture(action) != 0});
  // No web view of ours is handed back whatever the answer: this platform opens no windows for
  // pages, so an allowed request is one the handler has served itself.
  (void)handler(*url, std::move(features));
  return nullptr;
}

bool GtkShellWebView::admit_page_request(bool user_gesture) {
  if (user_gesture && input_unanswered_) {
    // The user's own click or key opens its one page or tab whatever the page did before.
    input_unanswered_ = false;
    page_requests_.take_anyway();
    return true;
  }
  switch (page_requests_.take()) {
    case bridge::Verdict::Admitted:
      return true;
    case bridge::Verdict::RefusedFirst:
      std::fprintf(stderr,
                   "tembrel-lite: web view `%s` asks to open pages elsewhere faster than 3 in 2 seconds: "
                   "refused while it goes on\n",
                   label_.c_str());
      return false;
    case bridge::Verdict::Refused:
      return false;
  }
  return false;
}

gboolean GtkShellWebView::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                          gpointer) {
  return TRUE;  // no menu
}

gboolean GtkShellWebView::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  // Refused in so many words: the engine's defaults differ by kind (pointer lock is granted)
  // and by version.
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean GtkShellWebView::on_button_press_event(GtkWidget*, GdkEventButton*, gpointer data) {
  static_cast<GtkShellWebView*>(data)->input_unanswered_ = true;
  return FALSE;  // the page gets the press as ever
}

gboolean GtkShellWebView::on_key_press_event(GtkWidget*, GdkEventKey*, gpointer data) {
  static_cast<GtkShellWebView*>(data)->input_unanswered_ = true;
  return FALSE;
}

void GtkShellWebView::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  auto keep_alive = self->shared_from_this();
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      self->load_failed_ = false;
      break;
    case WEBKIT_LOAD_COMMITTED: {
      const char* uri = webkit_web_view_get_uri(view);
      self->committed_uri_ = uri ? uri : "";
      self->showing_error_page_ = std::exchange(self->error_page_expected_, false);
      if (self->recovering_) self->recovery_settled();
      // The new page has none of the old page's listeners.
      self->listeners_.clear();
      self->report_page_load(PageLoadKind::Started);
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      if (self->load_failed_) {
        self->load_failed_ = false;
        break;
      }
      self->report_page_load(PageLoadKind::Finished);
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
  }
}

gboolean GtkShellWebView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                                         gpointer data) {
  // The failed load itself reports no finish. WebKit's error page for the address follows as a
  // load of its own, reported like any other, so the tab leaves its loading state rather than
  // stay blank or show the old page as if it were current.
  auto* self = static_cast<GtkShellWebView*>(data);
  self->load_failed_ = true;
  self->error_page_expected_ = shows_error_page(error);
  if (self->recovering_) self->recovery_settled();
  return FALSE;
}

bool GtkShellWebView::can_share_process() const {
  if (closed() || recovering_) return false;
  return webkit_web_view_get_is_web_process_responsive(view_) &&
         !hang_watch_.suspect(HangWatch::Clock::now());
}

std::string GtkShellWebView::recovery_address() const {
  return committed_uri_.empty() ? address_of(builder_.url) : committed_uri_;
}

void GtkShellWebView::load_recovery_address() {
  if (closed()) return;
  // A web view that joined another's process asks that one for a process when it loads. While
  // that one is itself coming back, the engine may lose one of the two loads, and the tab stays
  // blank for good. So the web view that the chain of joins starts from is loaded again first,
  // on its own, and this one follows once that one's page has come.
  std::shared_ptr<GtkShellWebView> first;
  for (auto peer = peer_.lock(); peer; peer = peer->peer_.lock()) {
    if (peer->recovering_) first = peer;
  }
  if (first) {
    first->followers_.push_back(weak_from_this());
    if (first->recovery_source_) {
      g_source_remove(std::exchange(first->recovery_source_, 0));
      first->load_recovery_address();
    }
    return;
  }
  webkit_web_view_load_uri(view_, recovery_address().c_str());
}

void GtkShellWebView::recovery_settled() {
  recovering_ = false;
  for (const auto& weak : std::exchange(followers_, {})) {
    if (auto follower = weak.lock(); follower && follower->recovering_ && !follower->recovery_source_)
      follower->load_recovery_address();
  }
}

void GtkShellWebView::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                                gpointer data) {
  // Whatever the reason (a crash, the memory limit, or the hang watch), the page is gone: load
  // its address again, at once the first time and later after a growing delay.
  auto* self = static_cast<GtkShellWebView*>(data);
  auto keep_alive = self->shared_from_this();
  self->hang_watch_.reset();
  ++self->probe_serial_;
  self->listeners_.clear();  // the page that listened is gone
  self->load_failed_ = false;
  self->recovering_ = true;
  if (self->recovery_source_) return;
  const auto delay = self->crash_backoff_.next_delay(CrashBackoff::Clock::now());
  // Even a reload at once waits for the loop: the engine is still taking the old process down.
  self->recovery_source_ = g_timeout_add(static_cast<guint>(delay.count()), on_recovery_due, self);
}

gboolean GtkShellWebView::on_recovery_due(gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  self->recovery_source_ = 0;
  auto keep_alive = self->shared_from_this();
  self->load_recovery_address();
  return G_SOURCE_REMOVE;
}

void GtkShellWebView::note_sign_of_life() {
  // The tabs share their process: what shows that it runs counts for every one of them.
  const auto now = HangWatch::Clock::now();
  if (auto window = window_.lock()) {
    for (const auto& webview : window->webviews()) webview->hang_watch_.sign_of_life(now);
  }
}

void GtkShellWebView::on_responsive_notify(WebKitWebView* view, GParamSpec*, gpointer data) {
  static_cast<GtkShellWebView*>(data)->hang_watch_.engine_responsive(
      webkit_web_view_get_is_web_process_responsive(view), HangWatch::Clock::now());
}

gboolean GtkShellWebView::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  // A tab that is not showing cannot ask the user: nobody would see its dialog, and while it
  // waited every tab of its process would stand still with no sign why. It gets the answer of
  // a dismissed dialog at once: a confirm is declined, a prompt gives null, an alert goes.
  if (!gtk_widget_get_visible(self->widget())) {
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
    return TRUE;
  }
  // The page waits on the user, which is no hang; WebKit shows the dialog.
  self->hang_watch_.dialog_shown();
  return FALSE;
}

gboolean GtkShellWebView::on_watch_tick(gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  if (self->closed() || self->recovery_source_) return G_SOURCE_CONTINUE;
  const auto now = HangWatch::Clock::now();
  if (self->hang_watch_.hung(now)) {
    // The tabs share their process: a dialog waiting in any of them holds up the others too.
    auto window = self->window_.lock();
    const bool waiting = window && std::ranges::any_of(window->webviews(), [](const auto& webview) {
                           return webview->waiting_on_user();
                         });
    if (!waiting) {
      // Ends the process of every web view that shares it; each one comes back through
      // "web-process-terminated".
      auto keep_alive = self->shared_from_this();
      self->hang_watch_.reset();
      webkit_web_view_terminate_web_process(self->view_);
      return G_SOURCE_CONTINUE;
    }
  }
  if (!self->hang_watch_.probe_out()) {
    self->hang_watch_.probe_sent(now);
    auto* probe = new Probe{self->weak_from_this(), self->probe_serial_};
    webkit_web_view_evaluate_javascript(self->view_, "0", -1, nullptr, nullptr, nullptr, on_probe_answered,
                                        probe);
  }
  return G_SOURCE_CONTINUE;
}

void GtkShellWebView::on_probe_answered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
  // Any answer, an exception included, shows the process is running scripts again.
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  g_clear_error(&error);
  auto self = probe->view.lock();
  if (!self || self->closed() || probe->serial != self->probe_serial_) return;
  self->hang_watch_.probe_answered();
}

void GtkShellWebView::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* message,
                                        gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  if (!jsc_value_is_string(value)) return;
  // Every UTF-16 unit is at least one byte of UTF-8: a text longer than the bridge's bound in
  // units is refused before a copy of it is made here.
  if (utf16_length(value) > static_cast<double>(bridge::MAX_MESSAGE_BYTES)) {
    refuse_page_message(*self, bridge::MESSAGE_TOO_LARGE);
    return;
  }
  char* text = jsc_value_to_string(value);
  auto keep_alive = self->shared_from_this();
  if (auto app = self->app_.lock()) app->dispatch_page_message(keep_alive, text);
  g_free(text);
}

}  // namespace tembrel::platform::gtk
