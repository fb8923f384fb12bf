/*
 * Builds real tray icons and checks what they report back. A test fills a TrayIconBuilder whose
 * callbacks record into a shared Seen, builds the icon, then feeds it made-up button events or
 * activates a menu item. Tray events and menu ids reach Seen only from the main loop, so the loop
 * is pumped before Seen is read, while the menu opens inside the signal and is checked at once.
 * The last two tests hand the icon a private session bus, which has to be released before it is
 * shut down.
 */
#include "platform/gtk_menus/status_icon.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk_menus/menu_entries.hpp"
#include "tests/unit/gtk_menus/gtk_test_loop.hpp"
#include "tests/unit/gtk_menus/xembed_test_tray.hpp"

// The icon's own GtkStatusIcon calls are deprecated; the tests read it back through them.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace tembrel::platform::gtk_menus {
namespace {

using testing_loop::pump_pending;
using testing_loop::pump_until;

// What the callbacks have recorded. The recording lambdas hold it by shared_ptr, so it lives as
// long as the longest-lived callback. events and icon_ids grow together in one callback, so the
// same index in both belongs to the same event.
struct Seen {
  std::vector<TrayIconEvent> events;
  std::vector<std::string> icon_ids;
  std::vector<std::string> menu_ids;
};

// The bytes of a 4 by 4 RGBA image, 64 in all, each three times its index. The largest is 63 * 3 =
// 189, so none wraps and each position has its own value, which lets a test tell a shifted or
// reordered copy from a true one.
const std::vector<std::uint8_t>& pixels() {
  static const std::vector<std::uint8_t> rgba = [] {
    std::vector<std::uint8_t> v(4 * 4 * 4);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::uint8_t(i * 3);
    return v;
  }();
  return rgba;
}

// Describes the icon the tests share: two menu entries, with tray-show at index 0 and tray-quit at
// index 1, an order the menu test relies on.
TrayIconBuilder builder(const std::shared_ptr<Seen>& seen, bool menu_on_left_click = false) {
  TrayIconBuilder b;
  b.id = "main-tray";
  b.icon = Image{pixels(), 4, 4};
  b.tooltip = "Tembrel Lite";
  b.menu = std::make_shared<const Menu>(Menu{
      {std::make_shared<const MenuEntry>(menu_item_entry("tray-show", "显示Tembrel", true, std::nullopt)),
       std::make_shared<const MenuEntry>(menu_item_entry("tray-quit", "退出", true, std::nullopt))}});
  b.menu_on_left_click = menu_on_left_click;
  b.on_tray_icon_event = [seen](const std::shared_ptr<TrayIcon>& icon, const TrayIconEvent& event) {
    seen->events.push_back(event);
    // A null icon is recorded as an empty id, so a callback that comes without its icon shows up
    // as a failed comparison instead of a crash.
    seen->icon_ids.push_back(icon ? icon->id() : "");
  };
  return b;
}

MenuCallbacks menu_recorder(const std::shared_ptr<Seen>& seen) {
  return MenuCallbacks{[seen](const std::string& id) { seen->menu_ids.push_back(id); }, nullptr};
}

// A button event as the tray window would deliver it, on a real window of this display.
class ButtonEvents {
 public:
  // A widget has no GdkWindow until it is realized, and send() needs one to put in the event.
  // Realizing does not map the window, so nothing appears on the screen.
  ButtonEvents() : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) { gtk_widget_realize(window_); }
  ~ButtonEvents() { gtk_widget_destroy(window_); }

  // Emits the signal by hand, so the handlers have run by the time it returns; the result is what
  // they answered. What the icon defers to the loop is still pending then.
  gboolean send(GtkStatusIcon* icon, GdkEventType type, guint button) {
    GdkEvent* event = gdk_event_new(type);
    // gdk_event_free drops a reference on the event's window, so the event takes one of its own;
    // without it the window would lose the reference the widget relies on.
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window_)));
    event->button.button = button;
    event->button.time = GDK_CURRENT_TIME;
    // An event made by hand carries no device. The seat's pointer is filled in so that code which
    // asks the event where it came from, such as a menu popup, finds a real one.
    gdk_event_set_device(event,
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gboolean handled = FALSE;
    // A double press goes out as button-press-event too: GTK has no separate signal for it, and
    // only the event's type tells the two apart.
    g_signal_emit_by_name(icon, type == GDK_BUTTON_RELEASE ? "button-release-event" : "button-press-event",
                          &event->button, &handled);
    gdk_event_free(event);
    return handled;
  }

 private:
  GtkWidget* window_;
};

TEST(GtkTrayIcon, CarriesTheIdIconAndTooltip) {
  auto seen = std::make_shared<Seen>();
  // Without a bus argument the GtkStatusIcon exists as soon as build returns, so it can be read
  // without pumping the loop.
  auto icon = GtkTrayIcon::build({}, builder(seen), menu_recorder(seen));
  ASSERT_TRUE(icon) << icon.error().message;
  GtkStatusIcon* status = (*icon)->status_icon();
  EXPECT_EQ((*icon)->id(), "main-tray");
  // GTK hands out a fresh copy of the tooltip, which the caller frees. The pixbuf below is only
  // lent and must not be released.
  gchar* tooltip = gtk_status_icon_get_tooltip_text(status);
  EXPECT_STREQ(tooltip, "Tembrel Lite");
  g_free(tooltip);
  EXPECT_TRUE(gtk_status_icon_get_visible(status));
  // An assertion that ends the test, since a pixbuf can be asked for only when the icon is stored
  // as one.
  ASSERT_EQ(gtk_status_icon_get_storage_type(status), GTK_IMAGE_PIXBUF);
  GdkPixbuf* pixbuf = gtk_status_icon_get_pixbuf(status);
  EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), 4);
  // Byte 5 is the green of the second pixel, 5 * 3 = 15. It lies in the first row, so the pixbuf's
  // row stride plays no part.
  EXPECT_EQ(gdk_pixbuf_read_pixels(pixbuf)[5], pixels()[5]);
  EXPECT_EQ((*icon)->app(), nullptr);  // built without an App here
}

TEST(GtkTrayIcon, RefusesAnIconWhosePixelsDoNotFit) {
  auto seen = std::make_shared<Seen>();
  TrayIconBuilder b = builder(seen);
  // 5 by 4 pixels need 80 bytes and only 64 are there.
  b.icon = Image{pixels(), 5, 4};
  EXPECT_FALSE(GtkTrayIcon::build({}, std::move(b), {}));
}

TEST(GtkTrayIcon, ButtonEventsBecomeClickEventsInOrder) {
  auto seen = std::make_shared<Seen>();
  auto icon = GtkTrayIcon::build({}, builder(seen), menu_recorder(seen));
  ASSERT_TRUE(icon);
  ButtonEvents events;
  GtkStatusIcon* status = (*icon)->status_icon();
  EXPECT_TRUE(events.send(status, GDK_BUTTON_PRESS, 1));
  EXPECT_TRUE(events.send(status, GDK_BUTTON_RELEASE, 1));
  EXPECT_TRUE(events.send(status, GDK_BUTTON_PRESS, 2));
  EXPECT_TRUE(events.send(status, GDK_2BUTTON_PRESS, 2));
  // Button 9 has no counterpart in MouseButton. Its return value is left open; what counts is that
  // it adds no fifth event below.
  events.send(status, GDK_BUTTON_PRESS, 9);
  EXPECT_TRUE(seen->events.empty()) << "handed on from the loop, not from inside the signal";
  // Waiting for at least four and then draining the loop catches a surplus event, which a wait
  // that stopped at the fourth would miss.
  ASSERT_TRUE(pump_until([&] { return seen->events.size() >= 4; }));
  pump_pending();
  ASSERT_EQ(seen->events.size(), 4u);
  // std::get throws if the event is of the other kind, so this also checks that the first three
  // are single clicks.
  const auto click = [&](std::size_t i) { return std::get<TrayClick>(seen->events[i]); };
  EXPECT_EQ(click(0).button, MouseButton::Left);
  EXPECT_EQ(click(0).state, ButtonState::Down);
  EXPECT_EQ(click(1).button, MouseButton::Left);
  EXPECT_EQ(click(1).state, ButtonState::Up);
  EXPECT_EQ(click(2).button, MouseButton::Middle);
  EXPECT_EQ(std::get<TrayDoubleClick>(seen->events[3]).button, MouseButton::Middle);
  EXPECT_EQ(seen->icon_ids, std::vector<std::string>(4, "main-tray"));
}

TEST(GtkTrayIcon, MenuOpensOnTheRightButtonOnlyWhenLeftClickIsOff) {
  auto seen = std::make_shared<Seen>();
  ButtonEvents events;
  {
    auto icon = GtkTrayIcon::build({}, builder(seen, false), menu_recorder(seen));
    ASSERT_TRUE(icon);
    // The menu would open inside the signal, but the loop is drained first so that a delayed
    // opening would be caught as well.
    events.send((*icon)->status_icon(), GDK_BUTTON_PRESS, 1);
    pump_pending();
    EXPECT_FALSE(gtk_widget_get_visible((*icon)->menu()));
    events.send((*icon)->status_icon(), GDK_BUTTON_PRESS, 3);
    EXPECT_TRUE(gtk_widget_get_visible((*icon)->menu()));
    // The menu is closed before the block destroys its icon, so the second icon starts with no
    // open menu left from the first.
    gtk_menu_popdown(GTK_MENU((*icon)->menu()));
  }
  auto icon = GtkTrayIcon::build({}, builder(seen, true), menu_recorder(seen));
  ASSERT_TRUE(icon);
  events.send((*icon)->status_icon(), GDK_BUTTON_PRESS, 1);
  EXPECT_TRUE(gtk_widget_get_visible((*icon)->menu()));
  gtk_menu_popdown(GTK_MENU((*icon)->menu()));
  pump_pending();
}

TEST(GtkTrayIcon, MenuItemsReachTheMenuCallbacks) {
  auto seen = std::make_shared<Seen>();
  auto icon = GtkTrayIcon::build({}, builder(seen), menu_recorder(seen));
  ASSERT_TRUE(icon);
  GList* items = gtk_container_get_children(GTK_CONTAINER((*icon)->menu()));
  ASSERT_EQ(g_list_length(items), 2u);
  // Activating the item stands in for a click on it, without opening the menu. Index 1 is
  // tray-quit, the second entry of the builder.
  gtk_menu_item_activate(GTK_MENU_ITEM(g_list_nth_data(items, 1)));
  // Frees only the list's nodes; the items belong to the menu.
  g_list_free(items);
  ASSERT_TRUE(pump_until([&] { return !seen->menu_ids.empty(); }));
  EXPECT_EQ(seen->menu_ids, std::vector<std::string>{"tray-quit"});
}

TEST(GtkTrayIcon, AnEventStillQueuedWhenTheIconGoesIsDropped) {
  auto seen = std::make_shared<Seen>();
  ButtonEvents events;
  {
    auto icon = GtkTrayIcon::build({}, builder(seen), menu_recorder(seen));
    ASSERT_TRUE(icon);
    // The release is queued but the loop does not run before the block ends, so the icon goes
    // while its event is still waiting. The pump afterwards gives that event its chance to arrive.
    events.send((*icon)->status_icon(), GDK_BUTTON_RELEASE, 1);
  }
  pump_pending();
  EXPECT_TRUE(seen->events.empty());
}

// With a session bus the icon first asks for a status-notifier watcher: the XEmbed icon is not
// made until the bus answers, and shows when no watcher is there.
TEST(GtkTrayIcon, WithABusAndNoWatcherTheXEmbedIconShowsOnceTheBusHasAnswered) {
  // Bringing the test bus up points the session bus address at it, so g_bus_get_sync connects to
  // this private daemon, where no watcher is running.
  GTestDBus* test_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(test_bus);
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  {
    // The icon lives in an inner block so that it is gone before the connection is released.
    auto seen = std::make_shared<Seen>();
    auto icon = GtkTrayIcon::build({}, builder(seen), menu_recorder(seen), bus);
    ASSERT_TRUE(icon);
    EXPECT_EQ((*icon)->status_icon(), nullptr) << "not before the bus has answered";
    EXPECT_TRUE(pump_until([&] { return (*icon)->status_icon() != nullptr; }));
    EXPECT_TRUE(gtk_status_icon_get_visible((*icon)->status_icon()));
    // Visible is only what the icon asks of GTK; shown() needs a tray to have taken it in.
    EXPECT_FALSE((*icon)->shown()) << "no tray has embedded it";
  }
  pump_pending();
  // The connection goes before the bus: g_test_dbus_down waits for the shared session connection
  // to be destroyed, so a reference still held here would keep it waiting.
  g_object_unref(bus);
  g_test_dbus_down(test_bus);
  g_object_unref(test_bus);
}

// The icon that waited for the bus is then docked by a tray, which maps its window: GTK has
// nothing to complain about on the way (a window taken down while it still awaited its first
// size from the server left the next one thawed once too often when the tray mapped it).
TEST(GtkTrayIcon, AnIconThatWaitedForTheBusDocksInATrayCleanly) {
  // The tray owns the selection before the icon is built, so the icon finds a tray as soon as it
  // looks for one.
  testing_tray::XEmbedTestTray tray;
  ASSERT_TRUE(tray.owns_selection());
  pump_pending();
  GTestDBus* test_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(test_bus);
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr);
  // The counter is shared by the whole test program, so only its growth from here on is compared.
  const int complaints = testing_loop::gtk_complaints;
  {
    auto seen = std::make_shared<Seen>();
    auto icon = GtkTrayIcon::build({}, builder(seen), menu_recorder(seen), bus);
    ASSERT_TRUE(icon);
    EXPECT_TRUE(pump_until([&] { return (*icon)->shown(); })) << "the tray embeds it";
    EXPECT_EQ(tray.docked(), 1);
    // The condition is never true, so this runs the loop for its full limit, and a late complaint
    // still falls before the final comparison.
    pump_until([] { return false; }, 300);  // the tray's map and the sizes that follow it
  }
  pump_pending();
  EXPECT_EQ(testing_loop::gtk_complaints, complaints);
  g_object_unref(bus);
  g_test_dbus_down(test_bus);
  g_object_unref(test_bus);
}

}  // namespace
}  // namespace tembrel::platform::gtk_menus
