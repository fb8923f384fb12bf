#include "platform/gtk/gtk_webview.hpp"

#include "platform/bridge/app_scheme.hpp"
#include "platform/bridge/ipc_message.hpp"
#include "platform/gtk/command_bridge.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/gtk_window.hpp"

namespace tembrel::platform::gtk {
namespace {

// The page script posts on this channel; see platform/scripts/global_api.js.
constexpr const char* MESSAGE_CHANNEL = "shellIpc";

Status closed_error() {
  return fail("the web view is closed");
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

}  // namespace

GtkShellWebView::GtkShellWebView(std::weak_ptr<GtkApp> app, std::weak_ptr<GtkShellWindow> window,
                                 WebViewBuilder builder, WebKitWebView* related)
    : app_(std::move(app)), window_(std::move(window)), label_(builder.label), builder_(std::move(builder)) {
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

gboolean GtkShellWebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
  // New windows are decided in "create"; responses keep WebKit's own rules.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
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
  if (handler(*url)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

GtkWidget* GtkShellWebView::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<GtkShellWebView*>(data);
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
  // No web view of ours is handed back whatever the answer: this platform opens no windows for
  // pages, so an allowed request is one the handler has served itself.
  (void)handler(*url, std::move(features));
  return nullptr;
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

gboolean GtkShellWebView::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
  static_cast<GtkShellWebView*>(data)->load_failed_ = true;
  // WebKit's error page would be a load of its own, reported as finished; keep what is shown.
  return TRUE;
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
