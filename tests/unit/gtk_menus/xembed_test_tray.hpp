#pragma once
// An XEmbed system tray inside the test process, as a desktop's panel would be: it owns the
// screen's tray selection, and takes every icon that asks to dock into its own window, maps it
// and tells it so. It works on the X windows alone, as another program would: a GtkSocket
// would see that the icon is a plug of this process and take the widget over instead.

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

namespace tembrel::platform::gtk_menus::testing_tray {

class XEmbedTestTray {
 public:
  XEmbedTestTray() : display_(gdk_display_get_default()), x_(GDK_DISPLAY_XDISPLAY(display_)) {
    // A window GDK does not know, as another program's would be.
    window_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 200, 32, 0, 0, 0);
    XMapWindow(x_, window_);
    opcode_ = gdk_x11_get_xatom_by_name_for_display(display_, "_NET_SYSTEM_TRAY_OPCODE");
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x_));
    const Atom atom = gdk_x11_get_xatom_by_name_for_display(display_, selection.c_str());
    XSetSelectionOwner(x_, atom, window_, CurrentTime);
    owns_ = XGetSelectionOwner(x_, atom) == window_;
    XSync(x_, False);
    gdk_window_add_filter(nullptr, on_event, this);
  }
  ~XEmbedTestTray() {
    gdk_window_remove_filter(nullptr, on_event, this);
    XDestroyWindow(x_, window_);
    XSync(x_, False);
  }
  XEmbedTestTray(const XEmbedTestTray&) = delete;
  XEmbedTestTray& operator=(const XEmbedTestTray&) = delete;

  bool owns_selection() const { return owns_; }
  // The icons taken in, not counting requests from windows that were gone.
  int docked() const { return docked_; }

 private:
  static constexpr long REQUEST_DOCK = 0;
  static constexpr long EMBEDDED_NOTIFY = 0;

  static GdkFilterReturn on_event(GdkXEvent* native, GdkEvent*, gpointer data) {
    auto* self = static_cast<XEmbedTestTray*>(data);
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type != ClientMessage || event->xclient.window != self->window_ ||
        event->xclient.message_type != self->opcode_ || event->xclient.data.l[1] != REQUEST_DOCK)
      return GDK_FILTER_CONTINUE;
    self->dock(static_cast<::Window>(event->xclient.data.l[2]));
    return GDK_FILTER_REMOVE;
  }

  // An icon may ask from a window it has already taken down again: a tray survives that.
  void dock(::Window icon) {
    gdk_x11_display_error_trap_push(display_);
    XReparentWindow(x_, icon, window_, 32 * docked_, 0);
    XResizeWindow(x_, icon, 32, 32);
    XMapWindow(x_, icon);
    XEvent notify{};
    notify.xclient.type = ClientMessage;
    notify.xclient.window = icon;
    notify.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display_, "_XEMBED");
    notify.xclient.format = 32;
    notify.xclient.data.l[0] = CurrentTime;
    notify.xclient.data.l[1] = EMBEDDED_NOTIFY;
    notify.xclient.data.l[3] = static_cast<long>(window_);
    XSendEvent(x_, icon, False, NoEventMask, &notify);
    XSync(x_, False);
    if (gdk_x11_display_error_trap_pop(display_) == 0) ++docked_;
  }

  GdkDisplay* display_;
  Display* x_;
  ::Window window_ = 0;
  Atom opcode_ = 0;
  bool owns_ = false;
  int docked_ = 0;
};

}  // namespace tembrel::platform::gtk_menus::testing_tray
