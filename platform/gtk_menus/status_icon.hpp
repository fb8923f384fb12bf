#pragma once
// The status-bar icon on GTK, with the builder's icon, tooltip and pop-up menu. Where the
// session bus has a status-notifier watcher the icon is an item on the bus, its menu exported
// beside it and the host's clicks its click events; elsewhere it is a GtkStatusIcon in an XEmbed
// tray, whose button presses and releases become the click events.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/app.hpp"
#include "platform/gtk_menus/dbus_menu.hpp"
#include "platform/gtk_menus/gobject_ptr.hpp"
#include "platform/gtk_menus/menu_widgets.hpp"
#include "platform/gtk_menus/status_notifier_item.hpp"
#include "platform/result.hpp"
#include "platform/tray.hpp"

namespace tembrel::platform::gtk_menus {

// A copy of the pixels (the pixbuf does not borrow them), or an error when the image is empty
// or its byte count does not match its size.
Result<GObjectPtr<GdkPixbuf>> pixbuf_from_image(const Image& image);

// The click event a button event of the icon stands for: buttons 1, 2 and 3 are left, middle
// and right; a press is a click down, a release a click up, GTK's double press a double click.
// Nothing for other buttons and for triple presses.
std::optional<TrayIconEvent> tray_event_from_button(GdkEventType type, guint button);

// The menu opens on a press of the right button, and of the left one only when the builder
// asks for the menu on a left click.
bool opens_menu(GdkEventType type, guint button, bool menu_on_left_click);

class GtkTrayIcon final : public TrayIcon, public std::enable_shared_from_this<GtkTrayIcon> {
 public:
  // Makes the icon visible in the tray. `menu_callbacks` receive the activations of the
  // builder's menu; the builder's own menu-event handler is not called from here (the App adds
  // it to its application-wide list). Click events go to the builder's click handler, from the
  // main loop, and only while the icon lives. Without `session_bus` only the XEmbed icon is made.
  static Result<std::shared_ptr<GtkTrayIcon>> build(std::weak_ptr<App> app, TrayIconBuilder builder,
                                                    MenuCallbacks menu_callbacks,
                                                    GDBusConnection* session_bus = nullptr);
  ~GtkTrayIcon() override;

  const std::string& id() const override { return id_; }
  AppHandle app() const override { return app_.lock(); }

  // The XEmbed icon, or null while it is not wanted (a host shows the bus item, or the bus has
  // not yet said whether one does).
  GtkStatusIcon* status_icon() const { return status_icon_.get(); }
  GtkWidget* menu() const { return menu_.get(); }  // null without a menu
  // Whether a tray shows the icon now: a host of the bus item, or an XEmbed tray.
  bool shown() const;

 private:
  struct Passkey {};

 public:
  GtkTrayIcon(Passkey, std::weak_ptr<App> app, std::string id, bool menu_on_left_click,
              TrayIconEventHandler on_event);

 private:
  static gboolean on_button_event(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
  static void on_embedded(GtkStatusIcon* icon, GParamSpec* property, gpointer self);
  void deliver(const TrayIconEvent& event);
  void start_bus_item(GDBusConnection* bus, const TrayIconBuilder& builder);
  void show_in_xembed_tray(bool show);
  void drop_status_icon();

  std::weak_ptr<App> app_;  // the App keeps its icons, so a strong one would be a cycle
  std::string id_;
  bool menu_on_left_click_ = true;
  TrayIconEventHandler on_event_;
  GObjectPtr<GdkPixbuf> pixbuf_;
  std::optional<std::string> title_;
  std::optional<std::string> tooltip_;
  GObjectPtr<GtkStatusIcon> status_icon_;
  WidgetPtr menu_;
  // Declared after the menu they export, so that they go before it.
  std::unique_ptr<DbusMenu> dbus_menu_;
  std::unique_ptr<StatusNotifierItem> bus_item_;
};

}  // namespace tembrel::platform::gtk_menus
