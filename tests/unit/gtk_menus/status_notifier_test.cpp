/*
 * Checks the tray icon's D-Bus side: how pixels and sizes are prepared for a host, and how a
 * StatusNotifierItem behaves on a private bus. The fixture opens two connections, one for the item
 * and one that plays the desktop, either as a host calling the item's methods or as a FakeWatcher.
 * Both ends answer on the same main loop, so a test must never block on a call but pumps until the
 * effect is seen. The item's callbacks write into the fixture, and the tests compare those
 * records.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gtk_menus/status_notifier_item.hpp"
#include "tests/unit/gtk_menus/gtk_test_loop.hpp"

namespace tembrel::platform::gtk_menus {
namespace {

using testing_loop::pump_pending;
using testing_loop::pump_until;

TEST(StatusNotifierPixels, RgbaRowsBecomeArgbInNetworkOrderWithoutTheRowPadding) {
  // Two pixels a row, rows padded to 12 bytes; the padding must not leak into the output.
  const std::vector<std::uint8_t> rgba = {
      1, 2,  3,  4,  5,  6,  7,  8,  0xEE, 0xEE, 0xEE, 0xEE,  //
      9, 10, 11, 12, 13, 14, 15, 16, 0xEE, 0xEE, 0xEE, 0xEE,
  };
  // Each pixel's alpha moves to the front: 1, 2, 3, 4 becomes 4, 1, 2, 3. With a stride of 12 the
  // second row starts at byte 12, so 9 follows 8 and the four 0xEE bytes are skipped.
  EXPECT_EQ(argb32_network_order(rgba.data(), 2, 2, 12),
            (std::vector<std::uint8_t>{4, 1, 2, 3, 8, 5, 6, 7, 12, 9, 10, 11, 16, 13, 14, 15}));
  // Two pixels take 8 bytes, so a stride of 7 would make rows overlap. Like a null source, it
  // yields an empty result.
  EXPECT_TRUE(argb32_network_order(rgba.data(), 2, 2, 7).empty()) << "a stride shorter than a row";
  EXPECT_TRUE(argb32_network_order(nullptr, 2, 2, 12).empty());
}

TEST(StatusNotifierPixels, OffersASmallSizeBesideTheFullOne) {
  // Above 32 the list holds 32 and the full size, in rising order; 33 is the first value to get
  // both. From 32 down only the full size is offered, so nothing is scaled up, and 0 offers
  // nothing.
  const std::vector<std::pair<int, std::vector<int>>> cases = {
      {512, {32, 512}}, {33, {32, 33}}, {32, {32}}, {16, {16}}, {0, {}}};
  for (const auto& [full, sizes] : cases) EXPECT_EQ(offered_icon_sizes(full), sizes) << full;
}

// A desktop's watcher of the test's own, on its own connection to a private bus.
class FakeWatcher {
 public:
  // The object is registered before the name is requested, so an item that reacts to the name's
  // arrival finds the object already answering. The parsed interface is static and serves each
  // later watcher too.
  FakeWatcher(GDBusConnection* bus, bool host) : bus_(bus), host_(host) {
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        R"xml(<node><interface name="org.kde.StatusNotifierWatcher">
          <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
          <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
        </interface></node>)xml",
        nullptr);
    static const GDBusInterfaceVTable vtable = {on_call, on_property, nullptr, {}};
    object_ = g_dbus_connection_register_object(bus_, "/StatusNotifierWatcher", node->interfaces[0], &vtable,
                                                this, nullptr, nullptr);
    owner_ = g_bus_own_name_on_connection(bus_, StatusNotifierItem::WATCHER_NAME, G_BUS_NAME_OWNER_FLAGS_NONE,
                                          nullptr, nullptr, nullptr, nullptr);
  }
  ~FakeWatcher() {
    // Giving up the name is what tells the item that the watcher went: the connection itself stays
    // open and is used again by the next watcher.
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(bus_, object_);
  }

  void set_host(bool host) {
    // Set before the signal goes out, so an item that reads the property in answer to the signal
    // gets the new value.
    host_ = host;
    g_dbus_connection_emit_signal(bus_, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  host ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered",
                                  nullptr, nullptr);
  }

  // One entry for each registration call, repeats included, so comparing it with a single-element
  // list also proves that the item registered just once.
  std::vector<std::string> registered;

 private:
  // Does not look at the method name: the interface declares a single method, and GDBus turns away
  // calls that do not match the declaration.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    const gchar* service = nullptr;
    // The & borrows the string from the parameters instead of copying it; push_back makes the copy
    // that outlives this call.
    g_variant_get(parameters, "(&s)", &service);
    static_cast<FakeWatcher*>(data)->registered.push_back(service);
    // The call has no result, but it must still be answered, or the item would wait for a reply
    // until its timeout.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  static GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GError**, gpointer data) {
    // The new variant is floating and GDBus takes it over, so nothing is released here.
    return g_variant_new_boolean(static_cast<FakeWatcher*>(data)->host_);
  }

  GDBusConnection* bus_;
  bool host_;
  guint object_ = 0;
  guint owner_ = 0;
};

// Gives each test its own bus daemon, so no real desktop watcher can answer and no name is left
// over from an earlier test.
class StatusNotifierBus : public ::testing::Test {
 protected:
  void SetUp() override {
    test_bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(test_bus_);
    item_bus_ = connect();
    watcher_bus_ = connect();
    callbacks_.on_click = [this](const TrayIconEvent& event) {
      // std::get throws on a double click, so a host call reported as one would not pass
      // unnoticed.
      clicks_.push_back(std::get<TrayClick>(event));
    };
    callbacks_.on_context_menu = [this] { ++context_menus_; };
    callbacks_.on_shown_changed = [this](bool shown) { shown_changes_.push_back(shown); };
  }
  // The test's item and watcher are locals and already gone here. Pumping lets their last messages
  // finish before the connections and then the daemon go.
  void TearDown() override {
    pump_pending();
    g_object_unref(item_bus_);
    g_object_unref(watcher_bus_);
    g_test_dbus_down(test_bus_);
    g_object_unref(test_bus_);
  }

  // Opens a new connection on each call, where g_bus_get_sync would hand out one shared
  // connection. Item and watcher thus have unique names of their own, which the bus assigns
  // because the connection is flagged as one to a message bus.
  GDBusConnection* connect() {
    return g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(test_bus_),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }

  // Calls a method of the item as a host would (without blocking the loop the item answers on).
  void call_item(const char* method, GVariant* parameters) {
    bool done = false;
    g_dbus_connection_call(
        watcher_bus_, g_dbus_connection_get_unique_name(item_bus_), StatusNotifierItem::OBJECT_PATH,
        "org.kde.StatusNotifierItem", method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        [](GObject* bus, GAsyncResult* result, gpointer flag) {
          // An error reply gives null and ends the wait just the same, so call_item proves only
          // that the call was answered; the tests check its effect themselves.
          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
          if (reply) g_variant_unref(reply);
          *static_cast<bool*>(flag) = true;
        },
        &done);
    ASSERT_TRUE(pump_until([&] { return done; }));
  }

  GTestDBus* test_bus_ = nullptr;
  GDBusConnection* item_bus_ = nullptr;
  GDBusConnection* watcher_bus_ = nullptr;
  StatusNotifierCallbacks callbacks_;
  std::vector<TrayClick> clicks_;
  int context_menus_ = 0;
  std::vector<bool> shown_changes_;
};

TEST_F(StatusNotifierBus, HostClicksArriveAsReleasedClicksAndContextMenuAsTheMenu) {
  // No watcher runs in this test: the calls go straight to the item's unique name, so its methods
  // work without it being registered.
  StatusNotifierItem item(item_bus_, {"main-tray", "Tembrel Lite", "Tembrel Lite", ""}, nullptr, callbacks_);
  // Each call is answered before the next is sent, so the order of clicks_ is fixed: Activate
  // gives the left button and SecondaryActivate the middle one. A host reports a finished click,
  // hence the state Up with no Down before it.
  call_item("Activate", g_variant_new("(ii)", 10, 20));
  call_item("SecondaryActivate", g_variant_new("(ii)", 10, 20));
  call_item("Scroll", g_variant_new("(is)", 1, "vertical"));
  call_item("ContextMenu", g_variant_new("(ii)", 10, 20));
  ASSERT_EQ(clicks_.size(), 2u) << "a scroll is no click";
  EXPECT_EQ(clicks_[0].button, MouseButton::Left);
  EXPECT_EQ(clicks_[0].state, ButtonState::Up);
  EXPECT_EQ(clicks_[1].button, MouseButton::Middle);
  EXPECT_EQ(clicks_[1].state, ButtonState::Up);
  EXPECT_EQ(context_menus_, 1);
}

TEST_F(StatusNotifierBus, ShownOnlyWhileAWatcherWithAHostHoldsTheItemAndRegistersAgainAfterARestart) {
  StatusNotifierItem item(item_bus_, {"main-tray", "Tembrel Lite", "Tembrel Lite", ""}, nullptr, callbacks_);
  ASSERT_TRUE(pump_until([&] { return !shown_changes_.empty(); })) << "no watcher is an answer too";
  EXPECT_FALSE(item.shown());
  // The item registers under its connection's unique name, so this is the text the watcher should
  // receive.
  const std::string unique_name = g_dbus_connection_get_unique_name(item_bus_);
  {
    FakeWatcher watcher(watcher_bus_, false);
    ASSERT_TRUE(pump_until([&] { return !watcher.registered.empty(); }));
    EXPECT_EQ(watcher.registered, std::vector<std::string>{unique_name});
    // Leaves time for a wrong change to shown; checking right after the registration could pass
    // too early.
    pump_pending();
    EXPECT_FALSE(item.shown()) << "registered, but no host shows it";

    watcher.set_host(true);
    ASSERT_TRUE(pump_until([&] { return item.shown(); }));
    watcher.set_host(false);
    ASSERT_TRUE(pump_until([&] { return !item.shown(); }));
    watcher.set_host(true);
    ASSERT_TRUE(pump_until([&] { return item.shown(); }));
  }
  ASSERT_TRUE(pump_until([&] { return !item.shown(); })) << "the watcher went";

  // Claims the same name again on the same connection, as a restarted desktop would. It has a host
  // from the start, so registering is enough to be shown and no host signal is needed.
  FakeWatcher restarted(watcher_bus_, true);
  ASSERT_TRUE(pump_until([&] { return item.shown(); }));
  EXPECT_EQ(restarted.registered, std::vector<std::string>{unique_name});
  // The first false is the answer that no watcher is there; then host on, off, on, watcher gone,
  // watcher back. Registering without a host adds no second false, so after the first answer only
  // real changes are reported.
  EXPECT_EQ(shown_changes_, (std::vector<bool>{false, true, false, true, false, true}));
}

}  // namespace
}  // namespace tembrel::platform::gtk_menus
