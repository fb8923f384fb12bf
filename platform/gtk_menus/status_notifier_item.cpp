/*
 * Exports the icon as an object on the session bus, registers it with the watcher and reports
 * whether a host shows it. The constructor puts the object up before it looks for the watcher.
 * From there the work is a chain of callbacks: the watcher appears, the item registers, the reply
 * leads to a question about hosts, and the answer goes through set_state to on_shown_changed. Both
 * calls of that chain share one cancellable, pending_, which is cancelled when the watcher goes,
 * when registration starts over and in the destructor. Property reads and method calls from hosts
 * are answered beside this chain, from the identity and the pixmaps kept since construction.
 */
#include "platform/gtk_menus/status_notifier_item.hpp"

#include <unistd.h>

namespace tembrel::platform::gtk_menus {
namespace {

constexpr int SMALL_ICON_SIZE = 32;
constexpr const char* ITEM_INTERFACE = "org.kde.StatusNotifierItem";
constexpr const char* WATCHER_PATH = "/StatusNotifierWatcher";
constexpr const char* WATCHER_INTERFACE = "org.kde.StatusNotifierWatcher";

// GDBus offers hosts what is declared here, so each property needs a branch in on_get_property
// that returns a value of the declared type. A method without a branch in on_method_call, such as
// Scroll, is still answered, with nothing done.
constexpr const char* ITEM_XML = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// The XML is parsed on the first call only. The returned pointer is borrowed from the static node,
// so callers must not free it.
GDBusInterfaceInfo* item_interface_info() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(ITEM_XML, nullptr);  // never freed: static text
  return node->interfaces[0];
}

// Builds the IconPixmap value, one (width, height, bytes) entry per offered size. A null pixbuf,
// or one that is not 8-bit with four channels, gives an empty array rather than an error. The
// caller owns the returned reference.
GVariant* pixmap_variant(GdkPixbuf* full) {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  if (full && gdk_pixbuf_get_n_channels(full) == 4 && gdk_pixbuf_get_bits_per_sample(full) == 8) {
    const int width = gdk_pixbuf_get_width(full);
    const int height = gdk_pixbuf_get_height(full);
    for (int size : offered_icon_sizes(width)) {
      // The full size is referenced instead of scaled, so that both branches own a reference for
      // the single unref below. Heights keep the proportions: 64x48 scaled to 32 wide gives 48 *
      // 32 / 64 = 24. A very flat 256x4 would come to 0, which the lower bound lifts to 1.
      GdkPixbuf* scaled =
          size == width
              ? GDK_PIXBUF(g_object_ref(full))
              : gdk_pixbuf_scale_simple(full, size, std::max(1, height * size / width), GDK_INTERP_BILINEAR);
      if (!scaled) continue;
      const auto argb = argb32_network_order(gdk_pixbuf_read_pixels(scaled), gdk_pixbuf_get_width(scaled),
                                             gdk_pixbuf_get_height(scaled), gdk_pixbuf_get_rowstride(scaled));
      // The array is copied into the variant, so the vector may go at the end of this round.
      GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
      g_variant_builder_add(&pixmaps, "(ii@ay)", gdk_pixbuf_get_width(scaled), gdk_pixbuf_get_height(scaled),
                            bytes);
      g_object_unref(scaled);
    }
  }
  // Sinking turns the floating result into a full reference, which the item holds until its
  // destructor releases it.
  return g_variant_ref_sink(g_variant_builder_end(&pixmaps));
}

// Both reply handlers use this to tell whether their item may already be destroyed. A null error
// counts as not cancelled.
bool cancelled(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

// Reorders each pixel from R, G, B, A to A, R, G, B, so the bytes 1, 2, 3, 4 become 4, 1, 2, 3.
// Rows are found by rowstride, and any padding after the last pixel of a row is left out. Null
// pixels, an empty size or a stride too short for the width give an empty result.
std::vector<std::uint8_t> argb32_network_order(const std::uint8_t* rgba, int width, int height,
                                               int rowstride) {
  std::vector<std::uint8_t> argb;
  if (!rgba || width <= 0 || height <= 0 || rowstride < width * 4) return argb;
  argb.reserve(std::size_t(width) * std::size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba + std::size_t(y) * std::size_t(rowstride);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = row + std::size_t(x) * 4;
      argb.insert(argb.end(), {pixel[3], pixel[0], pixel[1], pixel[2]});
    }
  }
  return argb;
}

// A width of 16 gives just 16, 32 gives just 32, and 128 gives 32 and 128: icons are never scaled
// up and no size is listed twice.
std::vector<int> offered_icon_sizes(int full_width) {
  if (full_width <= 0) return {};
  if (full_width <= SMALL_ICON_SIZE) return {full_width};
  return {SMALL_ICON_SIZE, full_width};
}

// The pixels are converted once here, and every later read of IconPixmap shares that variant.
// GDBus is handed a bare pointer to this object and holds no reference to it, so the destructor
// has to undo each registration made here.
StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, StatusNotifierIdentity identity, GdkPixbuf* icon,
                                       StatusNotifierCallbacks callbacks)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
      identity_(std::move(identity)),
      callbacks_(std::move(callbacks)),
      pixmaps_(pixmap_variant(icon)) {
  static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
  GError* error = nullptr;
  object_id_ = g_dbus_connection_register_object(bus_, OBJECT_PATH, item_interface_info(), &vtable, this,
                                                 nullptr, &error);
  if (!object_id_) {
    // Another item already holds the path on this connection: nothing to register then.
    g_warning("the status-bar icon could not be put on the session bus: %s", error->message);
    g_error_free(error);
    return;
  }
  // Watchers of some desktops tell when their host comes and goes; a host arriving after the
  // item means the icon now shows.
  const char* host_signals[] = {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"};
  for (int i = 0; i < 2; ++i) {
    host_signal_ids_[i] = g_dbus_connection_signal_subscribe(
        bus_, WATCHER_NAME, WATCHER_INTERFACE, host_signals[i], WATCHER_PATH, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, on_host_signal, this, nullptr);
  }
  // GDBus calls one of the two handlers soon after this even if nothing changes on the bus. A bus
  // without a watcher therefore reports as vanished, and that is what lets the XEmbed icon appear.
  watch_id_ = g_bus_watch_name_on_connection(bus_, WATCHER_NAME, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                             on_watcher_appeared, on_watcher_vanished, this, nullptr);
}

// Cancelling makes a call still under way finish with the cancelled error, on which its handler
// leaves the dead item alone. The ids are checked because a constructor that returned early has
// set none of them. The connection goes last, since the steps before it still use it.
StatusNotifierItem::~StatusNotifierItem() {
  if (pending_) {
    g_cancellable_cancel(pending_);
    g_object_unref(pending_);
  }
  if (watch_id_) g_bus_unwatch_name(watch_id_);
  for (guint id : host_signal_ids_) {
    if (id) g_dbus_connection_signal_unsubscribe(bus_, id);
  }
  if (object_id_) g_dbus_connection_unregister_object(bus_, object_id_);
  g_variant_unref(pixmaps_);
  g_object_unref(bus_);
}

// The coordinates sent by the host are not read.
void StatusNotifierItem::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                        const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                                        gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const std::string_view name = method;
  // A host's click is a finished one: the protocol has no press, so it arrives as the release.
  if (name == "Activate" && self->callbacks_.on_click) {
    self->callbacks_.on_click(TrayClick{MouseButton::Left, ButtonState::Up});
  } else if (name == "SecondaryActivate" && self->callbacks_.on_click) {
    self->callbacks_.on_click(TrayClick{MouseButton::Middle, ButtonState::Up});
  } else if (name == "ContextMenu" && self->callbacks_.on_context_menu) {
    self->callbacks_.on_context_menu();
  }
  // Reached on every path, because the host waits for a reply. This call also takes over the
  // invocation, so it must happen exactly once.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                              const gchar* property, GError** error, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const std::string_view name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(self->identity_.id.c_str());
  if (name == "Title") return g_variant_new_string(self->identity_.title.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconName") return g_variant_new_string("");
  // GDBus consumes one reference to the returned value; the extra one keeps pixmaps_ alive for the
  // next read.
  if (name == "IconPixmap") return g_variant_ref(self->pixmaps_);
  if (name == "ToolTip") {
    // Hosts draw the item's own icon beside the tip; a second megabyte of pixels would only
    // slow every read of the properties.
    GVariant* no_pixmaps = g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps, self->identity_.tooltip.c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") {
    const std::string& path = self->identity_.menu_path;
    // An empty string is not a valid object path, so an item without a menu answers with the root
    // path.
    return g_variant_new_object_path(path.empty() ? "/" : path.c_str());
  }
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
  static_cast<StatusNotifierItem*>(data)->register_with_watcher();
}

// Counts as an answer: with no watcher there can be no host, so the XEmbed icon need not wait any
// longer.
void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  if (self->pending_) {
    g_cancellable_cancel(self->pending_);
    g_clear_object(&self->pending_);
  }
  self->set_state(false, false, true);
}

// Starts the registration over, dropping replies still due from an earlier watcher. The state is
// reset as not yet answered, so on a first start nothing is reported, while an icon that was
// showing is reported as gone until the new watcher replies.
void StatusNotifierItem::register_with_watcher() {
  // A new watcher (the first, or one that restarted) knows nothing of the item.
  if (pending_) g_cancellable_cancel(pending_);
  g_clear_object(&pending_);
  pending_ = g_cancellable_new();
  set_state(false, false, false);
  g_dbus_connection_call(bus_, WATCHER_NAME, WATCHER_PATH, WATCHER_INTERFACE, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", g_dbus_connection_get_unique_name(bus_)), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, pending_, on_register_reply, this);
}

void StatusNotifierItem::on_register_reply(GObject* bus, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (!reply) {
    // After a cancel the item may be gone: `data` is not touched.
    if (!cancelled(error)) g_warning("the status-bar icon was not registered: %s", error->message);
    g_error_free(error);
    return;
  }
  g_variant_unref(reply);
  auto* self = static_cast<StatusNotifierItem*>(data);
  // Set directly and not through set_state, so that nothing is reported before the host question
  // has its answer.
  self->registered_ = true;
  self->ask_for_host();
}

// Runs after registration and again on each host signal. It reuses the cancellable of the
// registration, so losing the watcher stops this call too.
void StatusNotifierItem::ask_for_host() {
  g_dbus_connection_call(bus_, WATCHER_NAME, WATCHER_PATH, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", WATCHER_INTERFACE, "IsStatusNotifierHostRegistered"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, pending_, on_host_property_reply,
                         this);
}

void StatusNotifierItem::on_host_property_reply(GObject* bus, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  // Must come before `data` is used, as the item may be gone after a cancel. Other failures go on
  // below, with the item still alive.
  if (!reply && cancelled(error)) {
    g_error_free(error);
    return;
  }
  auto* self = static_cast<StatusNotifierItem*>(data);
  // A watcher that does not say is taken at its word that it registered the item for a host.
  bool host = true;
  if (reply) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The property arrives in a variant that could hold anything, and reading a boolean out of
    // another type is an error in GLib. Another type leaves the default of true.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) host = g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
  } else {
    g_error_free(error);
  }
  self->set_state(true, host, true);
}

void StatusNotifierItem::on_host_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                        const gchar*, GVariant*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  // One host leaving need not be the last: the watcher's property says whether any is left.
  if (self->registered_) self->ask_for_host();
}

// Reports only changes of shown(), apart from the first answer. answered_ never goes back to
// false, so a watcher that vanishes a second time while the icon is not shown causes no further
// call. The fields are written before the callback, which is passed the new state.
void StatusNotifierItem::set_state(bool registered, bool host_registered, bool answered) {
  const bool was_shown = shown();
  const bool first_answer = answered && !answered_;
  answered_ = answered_ || answered;
  registered_ = registered;
  host_registered_ = host_registered;
  // The first answer counts even when it is "not shown": the XEmbed icon waits for it.
  if ((shown() != was_shown || first_answer) && callbacks_.on_shown_changed)
    callbacks_.on_shown_changed(shown());
}

}  // namespace tembrel::platform::gtk_menus
