#include "platform/gtk_menus/menu_widgets.hpp"

#include "platform/gtk_menus/accelerator.hpp"
#include "platform/gtk_menus/loop_post.hpp"

namespace tembrel::platform::gtk_menus {
namespace {

// What one activatable menu item passes on; owned by the item's "activate" handler.
struct ActivationTarget {
  std::shared_ptr<const MenuCallbacks> callbacks;
  MenuEntry::Kind kind = MenuEntry::Kind::Item;
  std::string id;
  PredefinedItem predefined = PredefinedItem::Separator;
};

void on_activate(GtkMenuItem*, gpointer data) {
  const ActivationTarget target = *static_cast<const ActivationTarget*>(data);
  post_to_loop([target] {
    if (target.kind == MenuEntry::Kind::Predefined) {
      if (target.callbacks->on_predefined) target.callbacks->on_predefined(target.predefined);
    } else if (target.callbacks->on_item) {
      target.callbacks->on_item(target.id);
    }
  });
}

void delete_target(gpointer data, GClosure*) {
  delete static_cast<ActivationTarget*>(data);
}

void append_entries(GtkMenuShell* shell, const std::vector<MenuEntryHandle>& entries,
                    const std::shared_ptr<const MenuCallbacks>& callbacks, GtkAccelGroup* accel_group);

GtkWidget* make_widget(const MenuEntry& entry, const std::shared_ptr<const MenuCallbacks>& callbacks,
                       GtkAccelGroup* accel_group) {
  if (entry.kind == MenuEntry::Kind::Separator ||
      (entry.kind == MenuEntry::Kind::Predefined && entry.predefined == PredefinedItem::Separator))
    return gtk_separator_menu_item_new();

  // Plain labels: the texts come without mnemonic marks, and an "_" in one is meant literally.
  GtkWidget* item = gtk_menu_item_new_with_label(entry.text.c_str());
  gtk_widget_set_sensitive(item, entry.enabled);
  if (entry.kind == MenuEntry::Kind::Submenu) {
    GtkWidget* submenu = gtk_menu_new();
    append_entries(GTK_MENU_SHELL(submenu), entry.children, callbacks, accel_group);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    return item;
  }
  if (accel_group && entry.accelerator) {
    if (const auto accelerator = parse_accelerator(*entry.accelerator))
      gtk_widget_add_accelerator(item, "activate", accel_group, accelerator->keyval, accelerator->modifiers,
                                 GTK_ACCEL_VISIBLE);
  }
  g_signal_connect_data(item, "activate", G_CALLBACK(on_activate),
                        new ActivationTarget{callbacks, entry.kind, entry.id, entry.predefined},
                        delete_target, GConnectFlags(0));
  return item;
}

void append_entries(GtkMenuShell* shell, const std::vector<MenuEntryHandle>& entries,
                    const std::shared_ptr<const MenuCallbacks>& callbacks, GtkAccelGroup* accel_group) {
  for (const auto& entry : entries) {
    if (!entry) continue;
    GtkWidget* widget = make_widget(*entry, callbacks, accel_group);
    gtk_widget_show_all(widget);
    gtk_menu_shell_append(shell, widget);
  }
}

}  // namespace

void WidgetDestroy::operator()(GtkWidget* widget) const {
  if (!widget) return;
  gtk_widget_destroy(widget);
  g_object_unref(widget);
}

MenuBar::MenuBar(const Menu& menu, MenuCallbacks callbacks, GtkWindow* window)
    : accel_group_(gtk_accel_group_new()),
      bar_(GTK_WIDGET(g_object_ref_sink(gtk_menu_bar_new()))),
      window_(window) {
  append_entries(GTK_MENU_SHELL(bar_.get()), menu.entries,
                 std::make_shared<const MenuCallbacks>(std::move(callbacks)), accel_group_.get());
  gtk_widget_show(bar_.get());
  if (window_) {
    gtk_window_add_accel_group(window_, accel_group_.get());
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
}

MenuBar::~MenuBar() {
  if (window_) {
    gtk_window_remove_accel_group(window_, accel_group_.get());
    g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
}

WidgetPtr build_popup_menu(const Menu& menu, MenuCallbacks callbacks) {
  WidgetPtr popup(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
  append_entries(GTK_MENU_SHELL(popup.get()), menu.entries,
                 std::make_shared<const MenuCallbacks>(std::move(callbacks)), nullptr);
  return popup;
}

}  // namespace tembrel::platform::gtk_menus
