#pragma once
// The status-bar icon for trays that speak D-Bus instead of XEmbed (the StatusNotifierItem
// protocol of today's desktops): the item object on the session bus, registered with the
// desktop's watcher whenever one is on the bus, again after the watcher restarts.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/events.hpp"

namespace tembrel::platform::gtk_menus {

// Pixels as the protocol carries them: ARGB32, each pixel's bytes alpha, red, green, blue.
// `rgba` holds `height` rows of `rowstride` bytes, of which the first 4 × `width` count.
std::vector<std::uint8_t> argb32_network_order(const std::uint8_t* rgba, int width, int height,
                                               int rowstride);

// The sizes offered to the host: a small one for panels and the full one for the host to
// scale; only the full one for an icon no larger than the small size.
std::vector<int> offered_icon_sizes(int full_width);

struct StatusNotifierCallbacks {
  std::function<void(const TrayIconEvent&)> on_click;  // from the bus dispatch, on the main loop
  std::function<void()> on_context_menu;               // a host that shows no menu itself
  // Whether a watcher with a host holds the item: called with the first answer of the bus, then
  // on every change.
  std::function<void(bool shown)> on_shown_changed;
};

struct StatusNotifierIdentity {
  std::string id;
  std::string title;
  std::string tooltip;
  std::string menu_path;  // empty without a menu
};

class StatusNotifierItem final {
 public:
  static constexpr const char* OBJECT_PATH = "/StatusNotifierItem";
  static constexpr const char* WATCHER_NAME = "org.kde.StatusNotifierWatcher";

  // Exports the item on `bus` at once and registers it as soon as a watcher is there.
  // `icon` may be null (no pixmaps); it is read here and not kept.
  StatusNotifierItem(GDBusConnection* bus, StatusNotifierIdentity identity, GdkPixbuf* icon,
                     StatusNotifierCallbacks callbacks);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Whether a host shows the item now, as far as the watcher tells.
  bool shown() const { return registered_ && host_registered_; }

 private:
  static void on_method_call(GDBusConnection* bus, const gchar* sender, const gchar* path,
                             const gchar* interface, const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection* bus, const gchar* sender, const gchar* path,
                                   const gchar* interface, const gchar* property, GError** error,
                                   gpointer self);
  static void on_watcher_appeared(GDBusConnection* bus, const gchar* name, const gchar* owner, gpointer self);
  static void on_watcher_vanished(GDBusConnection* bus, const gchar* name, gpointer self);
  static void on_register_reply(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_host_property_reply(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_host_signal(GDBusConnection* bus, const gchar* sender, const gchar* path,
                             const gchar* interface, const gchar* signal, GVariant* parameters,
                             gpointer self);

  void register_with_watcher();
  void ask_for_host();
  // `answered`: the bus has told whether a watcher, and a host, are there.
  void set_state(bool registered, bool host_registered, bool answered);

  GDBusConnection* bus_;
  StatusNotifierIdentity identity_;
  StatusNotifierCallbacks callbacks_;
  GVariant* pixmaps_ = nullptr;  // a(iiay), kept for every property read
  guint object_id_ = 0;
  guint watch_id_ = 0;
  guint host_signal_ids_[2] = {0, 0};
  GCancellable* pending_ = nullptr;  // the calls to the current watcher
  bool registered_ = false;
  bool host_registered_ = false;
  bool answered_ = false;
};

}  // namespace tembrel::platform::gtk_menus
