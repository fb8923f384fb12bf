#pragma once
// One window: a GtkWindow holding an overlay whose main child is the window's own web view and
// whose overlay children are, from the bottom, a GtkFixed on which the child web views are
// placed, the window buttons and the menu bar. Overlay children take no part in the overlay's
// size request, so the child web views never raise the window's minimum size. With the overlay
// title bar the window draws its own frame (client-side decorations, no title bar): the own web
// view reaches to the top edge and the window buttons float over the left end of its page.

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "context/app_configuration.hpp"
#include "platform/gtk/gtk_webview.hpp"
#include "platform/gtk_menus/menu_widgets.hpp"
#include "platform/webview.hpp"

namespace tembrel::platform::gtk {

class GtkApp;

class GtkShellWindow final : public Window, public std::enable_shared_from_this<GtkShellWindow> {
 public:
  GtkShellWindow(std::weak_ptr<GtkApp> app, const context::MainWindowConfig& config);
  ~GtkShellWindow() override;
  GtkShellWindow(const GtkShellWindow&) = delete;
  GtkShellWindow& operator=(const GtkShellWindow&) = delete;

  // Makes the window's own web view and connects the signals.
  void start(WebViewBuilder own_webview);
  // Shows the window as configured, unless it was shown or hidden on request since it was made.
  // Called once the setup hook has run, so that the first tab starts loading before the window
  // is mapped instead of after.
  void reveal();

  const std::string& label() const override { return label_; }
  AppHandle app() const override;

  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Result<PhysicalSize> inner_size() const override;
  Result<double> scale_factor() const override;
  Result<std::shared_ptr<WebView>> add_child(WebViewBuilder builder, LogicalPosition position,
                                             LogicalSize size) override;

  GtkWindow* gtk_window() const { return window_; }
  GtkWidget* fixed() const { return fixed_; }
  // The window's own web view first, then the children in the order they were made.
  std::vector<std::shared_ptr<GtkShellWebView>> webviews() const;
  void forget_child(const GtkShellWebView* child);

  // Puts the menu bar over the top of the window, hidden until it is asked for.
  void set_menu_bar(std::unique_ptr<gtk_menus::MenuBar> bar);
  Status start_dragging();
  Status toggle_maximize();

 private:
  static gboolean on_delete_event(GtkWidget* widget, GdkEvent* event, gpointer self);
  static void on_content_allocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static gboolean on_focus_change(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  void apply_size_hints();

  std::weak_ptr<GtkApp> app_;
  std::string label_;
  context::MainWindowConfig config_;
  GtkWindow* window_ = nullptr;  // null once destroyed
  GtkWidget* overlay_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  std::unique_ptr<gtk_menus::MenuBar> menu_bar_;
  std::shared_ptr<GtkShellWebView> own_;
  std::vector<std::shared_ptr<GtkShellWebView>> children_;
  int allocated_width_ = 0;  // logical size of the window's content
  int allocated_height_ = 0;
  bool shown_or_hidden_ = false;  // by show() or hide()
};

}  // namespace tembrel::platform::gtk
