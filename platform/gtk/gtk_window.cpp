#include "platform/gtk/gtk_window.hpp"

#include <algorithm>
#include <cmath>

#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/window_buttons.hpp"
#include "platform/gtk_menus/loop_post.hpp"
#include "platform/gtk_menus/status_icon.hpp"

namespace tembrel::platform::gtk {
namespace {

Status destroyed_error() {
  return fail("the window is destroyed");
}

int logical_pixels(double value) {
  return static_cast<int>(std::lround(value));
}

// X11 carries window icons in one property of at most 256 K pixels in all, and GTK silently
// drops a list that does not fit, 512 x 512 included: the window gets the icon at the sizes that
// window lists and task switchers draw, scaled from the default window icon.
void set_default_window_icon(GdkPixbuf* icon) {
  GList* icons = nullptr;
  for (const int size : {256, 128, 64, 48, 32, 16}) {
    if (GdkPixbuf* scaled = gdk_pixbuf_scale_simple(icon, size, size, GDK_INTERP_BILINEAR))
      icons = g_list_append(icons, scaled);
  }
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace

GtkShellWindow::GtkShellWindow(std::weak_ptr<GtkApp> app, const context::MainWindowConfig& config)
    : app_(std::move(app)), label_(config.label), config_(config) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, config_.title.c_str());
  gtk_window_set_default_size(window_, logical_pixels(config_.width), logical_pixels(config_.height));
  gtk_window_set_resizable(window_, config_.resizable);
  gtk_window_set_decorated(window_, config_.decorations);
  // The page reaches to the top edge: a title bar widget that is never shown makes GTK draw the
  // window's frame itself (and its resize edges) and tells the window manager to draw none.
  const bool overlay_title_bar =
      config_.decorations && config_.titleBarStyle == context::TitleBarStyle::Overlay;
  if (overlay_title_bar) gtk_window_set_titlebar(window_, gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0));
  gtk_window_set_keep_above(window_, config_.alwaysOnTop);
  gtk_window_set_keep_below(window_, config_.alwaysOnBottom);
  gtk_window_set_skip_taskbar_hint(window_, config_.skipTaskbar);
  gtk_window_set_accept_focus(window_, config_.focusable);
  gtk_window_set_focus_on_map(window_, config_.focus);
  if (config_.x && config_.y) {
    gtk_window_move(window_, logical_pixels(*config_.x), logical_pixels(*config_.y));
  } else if (config_.center) {
    gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  }
  if (config_.maximized) gtk_window_maximize(window_);
  if (config_.fullscreen) gtk_window_fullscreen(window_);

  overlay_ = gtk_overlay_new();
  gtk_widget_set_hexpand(overlay_, TRUE);
  gtk_widget_set_vexpand(overlay_, TRUE);
  fixed_ = gtk_fixed_new();
  gtk_widget_set_halign(fixed_, GTK_ALIGN_FILL);
  gtk_widget_set_valign(fixed_, GTK_ALIGN_FILL);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), fixed_);
  // Where no child web view lies, the pointer reaches the window's own web view below.
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_), fixed_, TRUE);
  if (overlay_title_bar) {
    GtkWidget* buttons = new_window_buttons(window_, {.close = config_.closable,
                                                      .minimise = config_.minimizable,
                                                      .maximise = config_.maximizable && config_.resizable});
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), buttons);
    // Between the buttons lies the page's drag region.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_), buttons, TRUE);
  }
  gtk_container_add(GTK_CONTAINER(window_), overlay_);
  apply_size_hints();
}

GtkShellWindow::~GtkShellWindow() {
  children_.clear();
  own_.reset();
  menu_bar_.reset();
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    if (overlay_) g_signal_handlers_disconnect_by_data(overlay_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    g_object_unref(window_);
  }
}

void GtkShellWindow::start(WebViewBuilder own_webview) {
  auto app = app_.lock();
  if (auto icon = app->default_window_icon()) {
    if (auto pixbuf = gtk_menus::pixbuf_from_image(*icon)) set_default_window_icon(pixbuf->get());
  }
  own_ = std::make_shared<GtkShellWebView>(app_, weak_from_this(), std::move(own_webview));
  own_->set_placed(false);
  // The window's own page is the application's flat tab bar: drawn without the GPU it looks the
  // same, and its web process is spared the graphics driver's memory (some 60 MiB).
  webkit_settings_set_hardware_acceleration_policy(
      webkit_web_view_get_settings(WEBKIT_WEB_VIEW(own_->widget())),
      WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(overlay_), own_->widget());
  own_->start();

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus_change), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_change), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(overlay_, "size-allocate", G_CALLBACK(on_content_allocate), this);

  gtk_widget_show(overlay_);
  gtk_widget_show(fixed_);
  gtk_widget_show(own_->widget());
}

void GtkShellWindow::reveal() {
  if (window_ && config_.visible && !shown_or_hidden_) gtk_widget_show(GTK_WIDGET(window_));
}

AppHandle GtkShellWindow::app() const {
  return app_.lock();
}

Status GtkShellWindow::show() {
  if (!window_) return destroyed_error();
  shown_or_hidden_ = true;
  gtk_widget_show(GTK_WIDGET(window_));
  return {};
}

Status GtkShellWindow::hide() {
  if (!window_) return destroyed_error();
  shown_or_hidden_ = true;
  // Only a status-bar icon brings a hidden window back; with none in a tray, the window goes
  // to the task bar instead, from where the user can still reach it.
  auto app = app_.lock();
  if (app && !app->tray_icon_shown()) {
    gtk_window_iconify(window_);
    return {};
  }
  gtk_widget_hide(GTK_WIDGET(window_));
  return {};
}

Status GtkShellWindow::set_focus() {
  if (!window_) return destroyed_error();
  gtk_window_present(window_);
  return {};
}

Result<PhysicalSize> GtkShellWindow::inner_size() const {
  if (!window_) return std::unexpected(destroyed_error().error());
  int width = allocated_width_;
  int height = allocated_height_;
  if (width <= 1 || height <= 1) {
    // Not laid out yet: the content will get the window's size (without its frame).
    gtk_window_get_size(window_, &width, &height);
  }
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  return PhysicalSize{static_cast<std::uint32_t>(width * scale), static_cast<std::uint32_t>(height * scale)};
}

Result<double> GtkShellWindow::scale_factor() const {
  if (!window_) return std::unexpected(destroyed_error().error());
  return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
}

Result<std::shared_ptr<WebView>> GtkShellWindow::add_child(WebViewBuilder builder, LogicalPosition position,
                                                           LogicalSize size) {
  if (!window_) return std::unexpected(destroyed_error().error());
  if (builder.label.empty()) return fail("a web view needs a label");
  auto app = app_.lock();
  if (app->get_webview(builder.label))
    return fail("a web view labelled `" + builder.label + "` already exists");
  // A tab made for a page's new-window request counts against that page's budget.
  if (auto admitted = app->admit_page_request(); !admitted) return std::unexpected(admitted.error());
  const bool focus = builder.focus;
  // The tabs share one web process (each still its own page), which costs about half as much
  // per tab as a process each; the window's own page keeps a process of its own. A new tab
  // never joins a process that looks hung or has ended: it would be as dead as the others.
  std::shared_ptr<GtkShellWebView> peer;
  for (const auto& open : children_) {
    if (open->can_share_process()) {
      peer = open;
      break;
    }
  }
  // The first tab takes the process started ahead for it while the window was being made.
  WebKitWebView* related = peer ? WEBKIT_WEB_VIEW(peer->widget()) : app->tab_process_seed();
  auto child = std::make_shared<GtkShellWebView>(app_, weak_from_this(), std::move(builder), related, peer);
  gtk_fixed_put(GTK_FIXED(fixed_), child->widget(), logical_pixels(position.x), logical_pixels(position.y));
  (void)child->set_position(position);
  (void)child->set_size(size);
  children_.push_back(child);
  child->start();
  gtk_widget_show(child->widget());
  if (focus) gtk_widget_grab_focus(child->widget());
  return std::shared_ptr<WebView>(child);
}

std::vector<std::shared_ptr<GtkShellWebView>> GtkShellWindow::webviews() const {
  std::vector<std::shared_ptr<GtkShellWebView>> all;
  if (own_ && !own_->closed()) all.push_back(own_);
  for (const auto& child : children_) {
    if (!child->closed()) all.push_back(child);
  }
  return all;
}

void GtkShellWindow::forget_child(const GtkShellWebView* child) {
  std::erase_if(children_, [child](const auto& held) { return held.get() == child; });
}

void GtkShellWindow::set_menu_bar(std::unique_ptr<gtk_menus::MenuBar> bar) {
  if (!window_) return;
  menu_bar_ = std::move(bar);  // the old bar's widget leaves the overlay with it
  if (!menu_bar_) return;
  // Over the page rather than in a row of its own: the configured sizes stay the content's.
  GtkWidget* widget = menu_bar_->widget();
  gtk_widget_set_halign(widget, GTK_ALIGN_FILL);
  gtk_widget_set_valign(widget, GTK_ALIGN_START);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), widget);
}

void GtkShellWindow::apply_size_hints() {
  // The minimum is the content's: as the content's size request, GTK adds the frame it draws
  // around it (geometry hints would hold for the frame too).
  gtk_widget_set_size_request(overlay_, config_.minWidth ? logical_pixels(*config_.minWidth) : -1,
                              config_.minHeight ? logical_pixels(*config_.minHeight) : -1);
  if (!config_.maxWidth && !config_.maxHeight) return;
  GdkGeometry hints{};
  hints.max_width = config_.maxWidth ? logical_pixels(*config_.maxWidth) : G_MAXINT;
  hints.max_height = config_.maxHeight ? logical_pixels(*config_.maxHeight) : G_MAXINT;
  gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MAX_SIZE);
}

Status GtkShellWindow::start_dragging() {
  if (!window_) return destroyed_error();
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk_window) return fail("the window is not shown");
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk_window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return fail("there is no pointer");
  GdkModifierType mask{};
  double x = 0;
  double y = 0;
  gdk_window_get_device_position_double(gdk_get_default_root_window(), pointer, &x, &y, &mask);
  // The press has travelled through the page first: if the button is already up, a move
  // started now would follow the pointer with no button held.
  if (!(mask & GDK_BUTTON1_MASK)) return {};
  gtk_window_begin_move_drag(window_, 1, static_cast<int>(x), static_cast<int>(y), GDK_CURRENT_TIME);
  return {};
}

Status GtkShellWindow::toggle_maximize() {
  if (!window_) return destroyed_error();
  if (gtk_window_is_maximized(window_)) {
    gtk_window_unmaximize(window_);
  } else {
    gtk_window_maximize(window_);
  }
  return {};
}

gboolean GtkShellWindow::on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkShellWindow*>(data);
  auto keep_alive = self->shared_from_this();
  auto app = self->app_.lock();
  if (!app) return FALSE;
  auto request = std::make_shared<CloseRequest>();
  app->dispatch_window_event(keep_alive, WindowCloseRequested{request});
  return request->prevented() ? TRUE : FALSE;
}

void GtkShellWindow::on_content_allocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  auto* self = static_cast<GtkShellWindow*>(data);
  if (allocation->width == self->allocated_width_ && allocation->height == self->allocated_height_) return;
  self->allocated_width_ = allocation->width;
  self->allocated_height_ = allocation->height;
  // Handlers move and resize web views; that must not happen inside GTK's allocation pass.
  std::weak_ptr<GtkShellWindow> weak = self->weak_from_this();
  gtk_menus::post_to_loop([weak] {
    auto window = weak.lock();
    if (!window || !window->window_) return;
    auto size = window->inner_size();
    auto app = window->app_.lock();
    if (size && app) app->dispatch_window_event(window, WindowResized{*size});
  });
}

gboolean GtkShellWindow::on_focus_change(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto* self = static_cast<GtkShellWindow*>(data);
  if (auto app = self->app_.lock()) {
    app->dispatch_window_event(self->shared_from_this(), WindowFocused{event->in != 0});
  }
  return FALSE;
}

void GtkShellWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkShellWindow*>(data);
  auto keep_alive = self->shared_from_this();
  g_signal_handlers_disconnect_by_data(self->window_, self);
  g_signal_handlers_disconnect_by_data(self->overlay_, self);
  for (auto& webview : self->webviews()) (void)webview->close();
  self->menu_bar_.reset();
  g_object_unref(self->window_);
  self->window_ = nullptr;
  if (auto app = self->app_.lock()) {
    app->dispatch_window_event(keep_alive, WindowDestroyed{});
    app->forget_window(self);
  }
}

}  // namespace tembrel::platform::gtk
