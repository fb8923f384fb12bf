#include "platform/gtk_menus/status_icon.hpp"

#include <climits>
#include <cstdint>

#include "platform/gtk_menus/loop_post.hpp"

// Last: Xlib's macros (Status, None, ...) must not reach the project's headers.
#include <gdk/gdkx.h>

// GtkStatusIcon is deprecated in GTK 3 but is the one way to an XEmbed tray there; the warning
// is silenced for this file only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace tembrel::platform::gtk_menus {
namespace {

std::optional<MouseButton> mouse_button(guint button) {
  switch (button) {
    case GDK_BUTTON_PRIMARY:
      return MouseButton::Left;
    case GDK_BUTTON_MIDDLE:
      return MouseButton::Middle;
    case GDK_BUTTON_SECONDARY:
      return MouseButton::Right;
    default:
      return std::nullopt;
  }
}

// The tray window's class is how the tray (and a test) tells icons apart. The status icon's own
// setter takes its window down and makes a new one, already embedded in the tray, which GDK
// then thaws without having frozen it (a critical on most starts); the property is written on
// the window that is there instead.
void set_tray_window_class(GtkStatusIcon* icon, const std::string& name) {
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display)) return;
  const guint32 id = gtk_status_icon_get_x11_window_id(icon);
  GdkWindow* window = id ? gdk_x11_window_lookup_for_display(GDK_X11_DISPLAY(display), id) : nullptr;
  if (!window) return;
  std::string instance_and_class = name;
  instance_and_class.append(1, '\0').append(name).append(1, '\0');
  gdk_property_change(window, gdk_atom_intern_static_string("WM_CLASS"),
                      gdk_atom_intern_static_string("STRING"), 8, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(instance_and_class.data()),
                      static_cast<gint>(instance_and_class.size()));
}

}  // namespace

Result<GObjectPtr<GdkPixbuf>> pixbuf_from_image(const Image& image) {
  const std::uint64_t row_bytes = std::uint64_t(image.width) * 4;
  if (image.width == 0 || image.height == 0 || row_bytes > INT_MAX || image.height > INT_MAX)
    return fail("status-bar icon has no usable size");
  if (image.rgba.size() != row_bytes * image.height)
    return fail("status-bar icon pixels do not match its size");
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(image.width),
                                                         int(image.height), int(row_bytes)));
  g_bytes_unref(bytes);
  if (!pixbuf) return fail("status-bar icon could not be made");
  return pixbuf;
}

std::optional<TrayIconEvent> tray_event_from_button(GdkEventType type, guint button) {
  const std::optional<MouseButton> which = mouse_button(button);
  if (!which) return std::nullopt;
  switch (type) {
    case GDK_BUTTON_PRESS:
      return TrayClick{*which, ButtonState::Down};
    case GDK_BUTTON_RELEASE:
      return TrayClick{*which, ButtonState::Up};
    case GDK_2BUTTON_PRESS:
      return TrayDoubleClick{*which};
    default:
      return std::nullopt;
  }
}

bool opens_menu(GdkEventType type, guint button, bool menu_on_left_click) {
  if (type != GDK_BUTTON_PRESS) return false;
  return button == GDK_BUTTON_SECONDARY || (button == GDK_BUTTON_PRIMARY && menu_on_left_click);
}

GtkTrayIcon::GtkTrayIcon(Passkey, std::weak_ptr<App> app, std::string id, bool menu_on_left_click,
                         TrayIconEventHandler on_event)
    : app_(std::move(app)),
      id_(std::move(id)),
      menu_on_left_click_(menu_on_left_click),
      on_event_(std::move(on_event)) {}

Result<std::shared_ptr<GtkTrayIcon>> GtkTrayIcon::build(std::weak_ptr<App> app, TrayIconBuilder builder,
                                                        MenuCallbacks menu_callbacks,
                                                        GDBusConnection* session_bus) {
  GObjectPtr<GdkPixbuf> pixbuf;
  if (builder.icon) {
    auto made = pixbuf_from_image(*builder.icon);
    if (!made) return std::unexpected(made.error());
    pixbuf = std::move(*made);
  }
  auto icon = std::make_shared<GtkTrayIcon>(Passkey{}, std::move(app), builder.id, builder.menu_on_left_click,
                                            std::move(builder.on_tray_icon_event));
  if (builder.menu) icon->menu_ = build_popup_menu(*builder.menu, std::move(menu_callbacks));

  icon->pixbuf_ = std::move(pixbuf);
  icon->title_ = builder.title;
  icon->tooltip_ = builder.tooltip;
  // With a bus, the XEmbed icon waits to hear whether a watcher is there, so that a desktop
  // with both never shows the icon twice.
  if (session_bus)
    icon->start_bus_item(session_bus, builder);
  else
    icon->show_in_xembed_tray(true);
  return icon;
}

void GtkTrayIcon::start_bus_item(GDBusConnection* bus, const TrayIconBuilder& builder) {
  if (menu_) dbus_menu_ = std::make_unique<DbusMenu>(menu_.get());
  StatusNotifierIdentity identity;
  identity.id = builder.id;
  identity.tooltip = builder.tooltip.value_or("");
  // Hosts list items by their title; an icon without one goes by its tooltip.
  identity.title = builder.title.value_or(identity.tooltip);
  if (dbus_menu_) identity.menu_path = dbus_menu_->path();
  StatusNotifierCallbacks callbacks;
  // The item lives inside this icon and goes first, so the raw pointer outlives every call.
  callbacks.on_click = [this](const TrayIconEvent& event) { deliver(event); };
  // The host's request carries no GDK event to anchor the pop-up to, which the newer pop-up
  // calls need; the older one opens the menu at the pointer, where the user clicked.
  callbacks.on_context_menu = [this] {
    if (menu_)
      gtk_menu_popup(GTK_MENU(menu_.get()), nullptr, nullptr, nullptr, nullptr, 0,
                     gtk_get_current_event_time());
  };
  // The XEmbed icon stands in whenever no host shows the bus item.
  callbacks.on_shown_changed = [this](bool bus_item_shown) { show_in_xembed_tray(!bus_item_shown); };
  bus_item_ = std::make_unique<StatusNotifierItem>(bus, std::move(identity), pixbuf_.get(), std::move(callbacks));
}

// The XEmbed icon exists only while it is wanted: made when it is to show, gone when it is not.
// Hiding a GtkStatusIcon takes its tray window down, and one taken down before the server has
// answered its first size request leaves the window that the next show makes thawed once too
// often when a tray maps it (a GDK critical); a new icon starts with a count of its own.
void GtkTrayIcon::show_in_xembed_tray(bool show) {
  if (!show) {
    drop_status_icon();
    return;
  }
  if (status_icon_) return;
  status_icon_.reset(pixbuf_ ? gtk_status_icon_new_from_pixbuf(pixbuf_.get()) : gtk_status_icon_new());
  GtkStatusIcon* status_icon = status_icon_.get();
  // The class goes on the window the tray embeds, each time it embeds one.
  g_signal_connect(status_icon, "notify::embedded", G_CALLBACK(on_embedded), this);
  if (title_) gtk_status_icon_set_title(status_icon, title_->c_str());
  if (tooltip_) gtk_status_icon_set_tooltip_text(status_icon, tooltip_->c_str());
  // The handlers get a raw pointer: the icon is dropped, and they with it, before this goes.
  g_signal_connect(status_icon, "button-press-event", G_CALLBACK(on_button_event), this);
  g_signal_connect(status_icon, "button-release-event", G_CALLBACK(on_button_event), this);
}

void GtkTrayIcon::drop_status_icon() {
  if (!status_icon_) return;
  g_signal_handlers_disconnect_by_data(status_icon_.get(), this);
  // Hidden as well, in case something else still holds a reference to it.
  gtk_status_icon_set_visible(status_icon_.get(), FALSE);
  status_icon_.reset();
}

bool GtkTrayIcon::shown() const {
  if (bus_item_ && bus_item_->shown()) return true;
  return status_icon_ && gtk_status_icon_get_visible(status_icon_.get()) &&
         gtk_status_icon_is_embedded(status_icon_.get());
}

void GtkTrayIcon::deliver(const TrayIconEvent& event) {
  if (!on_event_) return;
  post_to_loop([weak = weak_from_this(), event] {
    if (const auto icon = weak.lock()) icon->on_event_(icon, event);
  });
}

GtkTrayIcon::~GtkTrayIcon() {
  bus_item_.reset();  // its callbacks reach into the members below
  drop_status_icon();
}

void GtkTrayIcon::on_embedded(GtkStatusIcon* status_icon, GParamSpec*, gpointer data) {
  auto* self = static_cast<GtkTrayIcon*>(data);
  if (!self->id_.empty() && gtk_status_icon_is_embedded(status_icon))
    set_tray_window_class(status_icon, self->id_);
}

gboolean GtkTrayIcon::on_button_event(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkTrayIcon*>(data);
  if (self->menu_ && opens_menu(event->type, event->button, self->menu_on_left_click_))
    gtk_menu_popup_at_pointer(GTK_MENU(self->menu_.get()), reinterpret_cast<GdkEvent*>(event));
  if (const auto tray_event = tray_event_from_button(event->type, event->button)) self->deliver(*tray_event);
  // Handled: GtkStatusIcon's own activate and popup-menu signals are not wanted on top.
  return TRUE;
}

}  // namespace tembrel::platform::gtk_menus

#pragma GCC diagnostic pop
