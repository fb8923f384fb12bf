/*
 * Runs the menu bar and the popup menu as real GTK widgets and checks structure, key bindings,
 * callbacks, visibility and teardown. Most tests build the same two-submenu bar in an own window,
 * act on it through GTK calls or signals, and compare what a shared record has collected.
 * Callbacks arrive from the main loop and not during activation, so a test has to pump the loop
 * before it looks for them.
 */
#include "platform/gtk_menus/menu_widgets.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk_menus/menu_entries.hpp"
#include "tests/unit/gtk_menus/gtk_test_loop.hpp"

namespace tembrel::platform::gtk_menus {
namespace {

using testing_loop::pump_pending;
using testing_loop::pump_until;

// Moves the entry into a shared, constant object, the form in which a menu holds its entries.
// Changes such as the bad accelerator below must be made before this call.
MenuEntryHandle share(MenuEntry entry) {
  return std::make_shared<const MenuEntry>(std::move(entry));
}

// The application's own menu, plus a disabled item and one whose accelerator text is bad.
Menu app_menu() {
  // Its accelerator is valid, so when Ctrl+D does nothing the reason is the disabled state and not
  // the text.
  auto disabled = share(menu_item_entry("disabled", "停用", false, "CmdOrCtrl+D"));
  // The factory drops a text that does not parse, so the bad one is set on the entry afterwards.
  // Only this way does it reach the code that builds the widgets.
  MenuEntry bad = menu_item_entry("bad", "坏", true, std::nullopt);
  bad.accelerator = "CmdOrCtrl+Nope";
  return Menu{
      {share(submenu_entry(
           "TembrelLite", true,
           {share(menu_item_entry("new-tab", "新建标签页", true, "CmdOrCtrl+T")),
            share(menu_item_entry("close-tab", "关闭标签页", true, "CmdOrCtrl+W")),
            share(menu_item_entry("reload", "刷新页面", true, "CmdOrCtrl+R")), share(separator_entry()),
            share(predefined_entry(PredefinedItem::Quit, "TembrelLite"))})),
       share(submenu_entry("编辑", true,
                           {share(predefined_entry(PredefinedItem::Undo, "")),
                            share(predefined_entry(PredefinedItem::Redo, "")), share(separator_entry()),
                            share(predefined_entry(PredefinedItem::Copy, "")), disabled, share(bad)}))}};
}

// GTK returns a new list of borrowed widgets, so the list is freed here and the widgets are not.
std::vector<GtkWidget*> children(GtkWidget* shell) {
  std::vector<GtkWidget*> out;
  GList* list = gtk_container_get_children(GTK_CONTAINER(shell));
  for (GList* l = list; l; l = l->next) out.push_back(GTK_WIDGET(l->data));
  g_list_free(list);
  return out;
}

std::string label_of(GtkWidget* item) {
  const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
  return label ? label : "";
}

// Which menu item, if any, the accel group activates for this key.
GtkWidget* bound_item(GtkAccelGroup* group, guint keyval, GdkModifierType modifiers) {
  // Returns null for a key with no binding and also for one bound more than once, so comparing
  // with the expected item proves that the binding is the only one. The entries belong to the
  // group and are not freed.
  guint count = 0;
  GtkAccelGroupEntry* entries = gtk_accel_group_query(group, keyval, modifiers, &count);
  if (count != 1) return nullptr;
  // A widget's accelerator closure carries the widget as its data.
  return GTK_WIDGET(entries[0].closure->data);
}

// Keeps application items, reported by id, apart from predefined items, reported by kind. The
// order between the two lists is therefore not recorded.
struct Recorded {
  std::vector<std::string> ids;
  std::vector<PredefinedItem> kinds;
};

// Each callback holds its own share of the record, so a call that comes late from the main loop
// still has somewhere to write.
MenuCallbacks recording(const std::shared_ptr<Recorded>& recorded) {
  return MenuCallbacks{[recorded](const std::string& id) { recorded->ids.push_back(id); },
                       [recorded](PredefinedItem kind) { recorded->kinds.push_back(kind); }};
}

// Gives each test a fresh window with an empty box. The bar is not made in the setup, so a test
// calls make_bar() first and decides itself whether to show the window.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box_);
  }
  void TearDown() override {
    // The bar goes first, while its window still exists. Pumping afterwards runs what is still
    // queued, so that it does not spill into the next test.
    bar_.reset();
    gtk_widget_destroy(window_);
    pump_pending();
  }
  MenuBar& make_bar() {
    // Assigning here drops an earlier bar only after the new one has been built. The box shows the
    // widget but the bar object stays with the fixture.
    bar_ = std::make_unique<MenuBar>(app_menu(), recording(recorded_), GTK_WINDOW(window_));
    gtk_box_pack_start(GTK_BOX(box_), bar_->widget(), FALSE, FALSE, 0);
    return *bar_;
  }

  GtkWidget* window_ = nullptr;
  GtkWidget* box_ = nullptr;
  std::unique_ptr<MenuBar> bar_;
  std::shared_ptr<Recorded> recorded_ = std::make_shared<Recorded>();
};

TEST_F(MenuBarTest, HoldsTheSubmenusItemsAndSeparatorsInOrder) {
  MenuBar& bar = make_bar();
  const auto top = children(bar.widget());
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(label_of(top[0]), "TembrelLite");
  EXPECT_EQ(label_of(top[1]), "编辑");

  const auto first = children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top[0])));
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(label_of(first[0]), "新建标签页");
  EXPECT_EQ(label_of(first[1]), "关闭标签页");
  EXPECT_EQ(label_of(first[2]), "刷新页面");
  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(first[3]));
  EXPECT_EQ(label_of(first[4]), "Quit TembrelLite");

  const auto edit = children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top[1])));
  // Undo, Redo, separator, Copy, the disabled item and the one with the bad key: six children, so
  // a disabled item is still shown and index 4 is the insensitive one.
  ASSERT_EQ(edit.size(), 6u);
  EXPECT_EQ(label_of(edit[0]), "Undo");
  EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(edit[2]));
  EXPECT_TRUE(gtk_widget_get_sensitive(edit[3]));
  EXPECT_FALSE(gtk_widget_get_sensitive(edit[4]));
}

TEST_F(MenuBarTest, BindsEachAcceleratorToItsItemOnly) {
  MenuBar& bar = make_bar();
  const auto top = children(bar.widget());
  const auto first = children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top[0])));
  const auto edit = children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top[1])));
  GtkAccelGroup* group = bar.accel_group();
  EXPECT_EQ(bound_item(group, GDK_KEY_t, GDK_CONTROL_MASK), first[0]);
  EXPECT_EQ(bound_item(group, GDK_KEY_w, GDK_CONTROL_MASK), first[1]);
  EXPECT_EQ(bound_item(group, GDK_KEY_r, GDK_CONTROL_MASK), first[2]);
  EXPECT_EQ(bound_item(group, GDK_KEY_q, GDK_CONTROL_MASK), first[4]);
  // Ctrl+Z and Ctrl+Shift+Z share a key value and differ only in the mask, so they must lead to
  // Undo and Redo separately.
  EXPECT_EQ(bound_item(group, GDK_KEY_z, GDK_CONTROL_MASK), edit[0]);
  EXPECT_EQ(bound_item(group, GDK_KEY_z, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)), edit[1]);
  EXPECT_EQ(bound_item(group, GDK_KEY_t, GdkModifierType(0)), nullptr);
  // The item with a text that does not parse is there, without a key.
  EXPECT_EQ(label_of(edit[5]), "坏");
  // "Nope" begins with N, so this also rules out that the text was cut down to its first letter
  // and bound as Ctrl+N.
  guint total = 0;
  gtk_accel_group_query(group, GDK_KEY_n, GDK_CONTROL_MASK, &total);
  EXPECT_EQ(total, 0u);
  // The group must also be attached to the window, or the window's keys would never reach the
  // bindings.
  GSList* groups = gtk_accel_groups_from_object(G_OBJECT(window_));
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->data, group);
}

TEST_F(MenuBarTest, ActivationReachesTheCallbacksFromTheLoop) {
  MenuBar& bar = make_bar();
  const auto top = children(bar.widget());
  const auto first = children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top[0])));
  const auto edit = children(gtk_menu_item_get_submenu(GTK_MENU_ITEM(top[1])));

  // Activates one application item and two predefined ones, so that both callbacks are covered.
  gtk_menu_item_activate(GTK_MENU_ITEM(first[1]));
  gtk_menu_item_activate(GTK_MENU_ITEM(edit[3]));
  gtk_menu_item_activate(GTK_MENU_ITEM(first[4]));
  // Not from inside the signal: the handler may replace this very menu.
  EXPECT_TRUE(recorded_->ids.empty());
  EXPECT_TRUE(recorded_->kinds.empty());
  // Quit is activated last, so once two kinds have arrived the earlier "close-tab" is expected
  // too. Copy before Quit shows that the order of activation is kept.
  ASSERT_TRUE(pump_until([&] { return recorded_->kinds.size() == 2; }));
  EXPECT_EQ(recorded_->ids, std::vector<std::string>{"close-tab"});
  EXPECT_EQ(recorded_->kinds, (std::vector<PredefinedItem>{PredefinedItem::Copy, PredefinedItem::Quit}));
}

// The bar stays hidden while the window shows its pages; its keys must work all the same.
TEST_F(MenuBarTest, KeysOfTheShownWindowActivateEnabledItemsWhileTheBarIsHidden) {
  make_bar();
  gtk_widget_show_all(window_);
  // The X server maps a window some time after the request, so the test loops until the window can
  // really be seen.
  ASSERT_TRUE(pump_until([&] {
    GdkWindow* w = gtk_widget_get_window(window_);
    return w && gdk_window_is_viewable(w);
  }));
  ASSERT_FALSE(gtk_widget_get_visible(bar_->widget()));
  EXPECT_TRUE(gtk_accel_groups_activate(G_OBJECT(window_), GDK_KEY_t, GDK_CONTROL_MASK));
  EXPECT_TRUE(gtk_accel_groups_activate(G_OBJECT(window_), GDK_KEY_z,
                                        GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)));
  // Ctrl+D belongs to the disabled item, so the activation must report that nothing took the key.
  EXPECT_FALSE(gtk_accel_groups_activate(G_OBJECT(window_), GDK_KEY_d, GDK_CONTROL_MASK));
  ASSERT_TRUE(pump_until([&] { return !recorded_->kinds.empty(); }));
  // The wait ends with the first predefined item. Running the rest of the queue lets a surplus
  // callback show up before the lists are compared.
  pump_pending();
  EXPECT_EQ(recorded_->ids, std::vector<std::string>{"new-tab"});
  EXPECT_EQ(recorded_->kinds, std::vector<PredefinedItem>{PredefinedItem::Redo});
}

// Key events as the window gets them: the bar's handlers see them before GTK's own.
gboolean send_key(GtkWidget* window, GdkEventType type, guint keyval,
                  GdkModifierType state = GdkModifierType(0)) {
  // Builds the event by hand and emits it on the window directly, so no keyboard focus or real
  // input is needed. The result tells whether a handler claimed the key.
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free() releases the event's window, so the event needs a reference of its own.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.keyval = keyval;
  event->key.state = state;
  event->key.time = GDK_CURRENT_TIME;
  gboolean handled = FALSE;
  g_signal_emit_by_name(window, type == GDK_KEY_PRESS ? "key-press-event" : "key-release-event", &event->key,
                        &handled);
  gdk_event_free(event);
  return handled;
}

TEST_F(MenuBarTest, AltAloneShowsTheBarAndEscapeOrAltHidesIt) {
  make_bar();
  gtk_widget_show_all(window_);
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(window_); }));
  GtkWidget* bar = bar_->widget();

  // Only the full pair counts, a press and a release with no other key between them, and either
  // Alt key will do.
  send_key(window_, GDK_KEY_PRESS, GDK_KEY_Alt_L);
  send_key(window_, GDK_KEY_RELEASE, GDK_KEY_Alt_L);
  EXPECT_TRUE(gtk_widget_get_visible(bar));
  EXPECT_TRUE(send_key(window_, GDK_KEY_PRESS, GDK_KEY_Escape)) << "Escape hides the bar and goes no further";
  EXPECT_FALSE(gtk_widget_get_visible(bar));
  EXPECT_FALSE(send_key(window_, GDK_KEY_PRESS, GDK_KEY_Escape))
      << "with the bar hidden Escape is the page's";

  send_key(window_, GDK_KEY_PRESS, GDK_KEY_Alt_R);
  send_key(window_, GDK_KEY_RELEASE, GDK_KEY_Alt_R);
  EXPECT_TRUE(gtk_widget_get_visible(bar));
  send_key(window_, GDK_KEY_PRESS, GDK_KEY_Alt_L);
  send_key(window_, GDK_KEY_RELEASE, GDK_KEY_Alt_L);
  EXPECT_FALSE(gtk_widget_get_visible(bar)) << "a second Alt hides it again";

  // Alt as part of a chord is not Alt alone.
  send_key(window_, GDK_KEY_PRESS, GDK_KEY_Alt_L);
  // F4 pressed while Alt is down turns it into a chord, so the release must not show the bar. The
  // second case presses Alt while Control is already held.
  send_key(window_, GDK_KEY_PRESS, GDK_KEY_F4, GDK_MOD1_MASK);
  send_key(window_, GDK_KEY_RELEASE, GDK_KEY_Alt_L);
  send_key(window_, GDK_KEY_PRESS, GDK_KEY_Alt_L, GDK_CONTROL_MASK);
  send_key(window_, GDK_KEY_RELEASE, GDK_KEY_Alt_L);
  EXPECT_FALSE(gtk_widget_get_visible(bar));
}

TEST_F(MenuBarTest, TheBarHidesWhenItsMenuCloses) {
  make_bar();
  gtk_widget_show_all(window_);
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(window_); }));
  // Shows the bar without any key, so the test depends only on how it is closed. The check after
  // the signal runs without pumping, so the hiding must happen inside the signal.
  bar_->reveal();
  ASSERT_TRUE(gtk_widget_get_visible(bar_->widget()));
  // What GTK does when a menu of the bar is closed or one of its items is chosen.
  g_signal_emit_by_name(bar_->widget(), "deactivate");
  EXPECT_FALSE(gtk_widget_get_visible(bar_->widget()));
}

TEST_F(MenuBarTest, DroppingTheBarTakesItAndItsKeysOffTheWindow) {
  make_bar();
  ASSERT_EQ(children(box_).size(), 1u);
  bar_.reset();
  EXPECT_TRUE(children(box_).empty());
  // GTK gives a null list for an object without accelerator groups, so the bar must have detached
  // its group and not only removed its widget.
  EXPECT_EQ(gtk_accel_groups_from_object(G_OBJECT(window_)), nullptr);
}

TEST(MenuBarWindow, OutlivingTheWindowIsSafe) {
  // The counter runs on over all tests of the program, so the test compares it with its value at
  // the start and not with zero.
  const int complaints = testing_loop::gtk_complaints;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto bar = std::make_unique<MenuBar>(app_menu(), MenuCallbacks{}, GTK_WINDOW(window));
  // The bar's widget sits inside the window, so destroying the window destroys it as well, and the
  // bar object is then dropped with both already gone.
  gtk_container_add(GTK_CONTAINER(window), bar->widget());
  gtk_widget_destroy(window);
  bar.reset();
  pump_pending();
  // Unbinding from a window that is gone would be a critical (and a use after free).
  EXPECT_EQ(testing_loop::gtk_complaints, complaints);
}

TEST(PopupMenu, ItemsActivateWithoutAnyKeysBound) {
  auto recorded = std::make_shared<Recorded>();
  // The first item carries a valid accelerator on purpose: the popup must leave it unbound, which
  // the check for accelerator closures confirms.
  const Menu tray{{share(menu_item_entry("tray-show", "显示Tembrel", true, "CmdOrCtrl+S")),
                   share(menu_item_entry("tray-reload", "刷新页面", true, std::nullopt)),
                   share(menu_item_entry("tray-quit", "退出", true, std::nullopt))}};
  WidgetPtr menu = build_popup_menu(tray, recording(recorded));
  ASSERT_TRUE(GTK_IS_MENU(menu.get()));
  const auto items = children(menu.get());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(label_of(items[0]), "显示Tembrel");
  EXPECT_EQ(label_of(items[2]), "退出");
  EXPECT_EQ(gtk_widget_list_accel_closures(items[0]), nullptr);
  // Activates the item without opening the popup. As with the bar, the callback comes from the
  // loop, so the test waits for the id.
  gtk_menu_item_activate(GTK_MENU_ITEM(items[2]));
  ASSERT_TRUE(pump_until([&] { return !recorded->ids.empty(); }));
  EXPECT_EQ(recorded->ids, std::vector<std::string>{"tray-quit"});
}

}  // namespace
}  // namespace tembrel::platform::gtk_menus
