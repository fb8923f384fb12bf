#pragma once
// One web view: a WebKitWebView with its own content manager (so that a message on the command
// channel tells which web view sent it), the page scripts, its listener table and the page
// callbacks of its builder. It watches its web process too: a process that ends or hangs is
// brought back by loading the page's address again.

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bridge/listener_table.hpp"
#include "platform/bridge/rate_limit.hpp"
#include "platform/crash_backoff.hpp"
#include "platform/hang_watch.hpp"
#include "platform/webview.hpp"

namespace tembrel::platform::gtk {

class GtkApp;
class GtkShellWindow;

class GtkShellWebView final : public WebView, public std::enable_shared_from_this<GtkShellWebView> {
 public:
  // The widget is made here; placing it is the window's. With `related`, the page runs in that
  // web view's web process instead of a process of its own; `peer` is that web view when it is
  // one of ours.
  GtkShellWebView(std::weak_ptr<GtkApp> app, std::weak_ptr<GtkShellWindow> window, WebViewBuilder builder,
                  WebKitWebView* related = nullptr, std::weak_ptr<GtkShellWebView> peer = {});
  ~GtkShellWebView() override;
  GtkShellWebView(const GtkShellWebView&) = delete;
  GtkShellWebView& operator=(const GtkShellWebView&) = delete;

  // Connects the signals and starts loading the builder's address. Separate from the
  // constructor because the signal handlers need the shared handle.
  void start();

  const std::string& label() const override { return label_; }
  AppHandle app() const override;
  std::shared_ptr<Window> window() const override;

  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Status close() override;
  Status eval(std::string_view script) override;
  Status set_position(LogicalPosition position) override;
  Status set_size(LogicalSize size) override;

  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  bool closed() const { return view_ == nullptr; }
  // The address of the page this web view committed last; empty before the first commit.
  const std::string& committed_uri() const { return committed_uri_; }
  // Local is exactly the window's own web view showing the app's own origin: a page that any
  // other web view shows is remote, whatever its address.
  bool is_local_page() const;
  bridge::ListenerTable& listeners() { return listeners_; }
  // Whether a new web view may join this one's web process: not one that looks hung, nor one
  // whose process has ended and is waiting to be loaded again.
  bool can_share_process() const;
  // A script dialog of this page is waiting for the user.
  bool waiting_on_user() const { return hang_watch_.waiting_on_user(); }
  LogicalPosition position() const { return position_; }
  LogicalSize size() const { return size_; }
  // The window's own web view is not placed by position; its children are.
  void set_placed(bool placed) { placed_ = placed; }
  // Whether this web view may have one more page opened for it elsewhere (an address handed to
  // the system browser, a tab for a new-window request). `user_gesture` tells whether the
  // engine saw the request come from the user's input.
  bool admit_page_request(bool user_gesture);

 private:
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                                  WebKitHitTestResult* hit, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_button_press_event(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean on_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error,
                                 gpointer self);
  static void on_script_message(WebKitUserContentManager* manager, WebKitJavascriptResult* message,
                                gpointer self);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static void on_responsive_notify(WebKitWebView* view, GParamSpec* spec, gpointer self);
  static gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
  static gboolean on_watch_tick(gpointer self);
  static gboolean on_recovery_due(gpointer self);
  static void on_probe_answered(GObject* view, GAsyncResult* result, gpointer weak_self);
  // The last address this web view showed, or the one it was made with.
  std::string recovery_address() const;
  void load_recovery_address();
  // The page that was loaded again has come (or failed): the web views that waited load theirs.
  void recovery_settled();
  // The process is blocked on an answer of ours, so it is not hung.
  void note_sign_of_life();
  void apply_layout();
  // Takes the widget out of its window and drops every handler.
  void release_widget();
  void report_page_load(PageLoadKind kind);

  std::weak_ptr<GtkApp> app_;
  std::weak_ptr<GtkShellWindow> window_;
  std::string label_;
  WebViewBuilder builder_;
  WebKitUserContentManager* content_ = nullptr;  // owned reference
  WebKitWebView* view_ = nullptr;                // owned reference; null once closed
  bridge::ListenerTable listeners_;
  std::string committed_uri_;
  bool load_failed_ = false;          // since the current load started
  bool error_page_expected_ = false;  // WebKit is loading its error page for a failed load
  bool showing_error_page_ = false;   // the page committed last is that error page
  bool placed_ = true;
  bool focus_pending_ = false;  // made with the focus, not yet shown since
  HangWatch hang_watch_;
  CrashBackoff crash_backoff_;
  guint watch_source_ = 0;               // the hang watch's timer
  guint recovery_source_ = 0;            // a reload after the process ended, not yet due
  std::weak_ptr<GtkShellWebView> peer_;  // the web view whose process this one joined
  bool recovering_ = false;              // the process ended and no page has come since
  // Web views that joined this one's process and wait for it to come back before they load.
  std::vector<std::weak_ptr<GtkShellWebView>> followers_;
  unsigned probe_serial_ = 0;  // an answer from an ended process is not one from the new one
  // Pages opened elsewhere for this web view: a page that opens them without end, from
  // hidden frames or with many window.open calls in one click, must not flood the desktop.
  bridge::RateLimit page_requests_{3, std::chrono::seconds(2)};
  bool input_unanswered_ = false;  // a press or key came since the last page opened for it
  LogicalPosition position_;
  LogicalSize size_;
};

}  // namespace tembrel::platform::gtk
