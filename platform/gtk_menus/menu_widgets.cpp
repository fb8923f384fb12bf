#include "platform/gtk_menus/menu_widgets.hpp"

#include <memory>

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

// Bound on the group rather than through the item: GTK lets an item's own accelerator act only
// while the item is on screen, and the menu bar stays hidden until it is asked for.
gboolean on_accel_activate(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer item) {
  if (!gtk_widget_is_sensitive(GTK_WIDGET(item))) return FALSE;
  gtk_menu_item_activate(GTK_MENU_ITEM(item));
  return TRUE;
}

void bind_accelerator(GtkWidget* item, GtkAccelGroup* accel_group, const Accelerator& accelerator) {
  gtk_accel_group_connect(accel_group, accelerator.keyval, accelerator.modifiers, GTK_ACCEL_VISIBLE,
                          g_cclosure_new_object(G_CALLBACK(on_accel_activate), G_OBJECT(item)));
  if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(item)); GTK_IS_ACCEL_LABEL(label))
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), accelerator.keyval, accelerator.modifiers);
}

// Opens the bar's first menu as F10 does on a shown bar: the menu pops up with its first item
// selected, for the keyboard.
void open_first_menu(GtkWidget* bar) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* l = items; l; l = l->next) {
    GtkWidget* item = GTK_WIDGET(l->data);
    if (!gtk_widget_get_visible(item) || !gtk_widget_is_sensitive(item)) continue;
    gtk_widget_mnemonic_activate(item, FALSE);
    break;
  }
  g_list_free(items);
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
      bind_accelerator(item, accel_group, *accelerator);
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
  // Drawn over the window's page: without the theme's window background the page would show
  // through between the titles.
  gtk_style_context_add_class(gtk_widget_get_style_context(bar_.get()), GTK_STYLE_CLASS_BACKGROUND);
  gtk_widget_set_no_show_all(bar_.get(), TRUE);
  g_signal_connect(bar_.get(), "deactivate", G_CALLBACK(on_deactivate), this);
  g_signal_connect(bar_.get(), "size-allocate", G_CALLBACK(on_size_allocate), this);
  if (!window_) return;
  gtk_window_add_accel_group(window_, accel_group_.get());
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key_press_event), this);
  g_signal_connect(window_, "key-release-event", G_CALLBACK(on_key_release_event), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus_out_event), this);
  // In the capture phase the window sees every press before the page under the pointer does.
  window_presses_.reset(gtk_gesture_multi_press_new(GTK_WIDGET(window_)));
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(window_presses_.get()), 0);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(window_presses_.get()), GTK_PHASE_CAPTURE);
  g_signal_connect(window_presses_.get(), "pressed", G_CALLBACK(on_pressed), this);
}

MenuBar::~MenuBar() {
  if (window_presses_) g_signal_handlers_disconnect_by_data(window_presses_.get(), this);
  window_presses_.reset();
  g_signal_handlers_disconnect_by_data(bar_.get(), this);
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_window_remove_accel_group(window_, accel_group_.get());
    g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  }
}

void MenuBar::reveal() {
  gtk_widget_show(bar_.get());
}

void MenuBar::reveal_with_first_menu() {
  reveal();
  GtkAllocation placed{};
  gtk_widget_get_allocation(bar_.get(), &placed);
  // The first time the bar shows it has no place yet, and a menu popped up from it would open
  // at the window's corner: wait for its allocation.
  if (gtk_widget_get_mapped(bar_.get()) && placed.width > 1) {
    open_first_menu(bar_.get());
  } else {
    open_first_when_placed_ = true;
  }
}

void MenuBar::conceal() {
  if (!shown()) return;
  gtk_widget_hide(bar_.get());  // first: the deactivation below calls back here
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(bar_.get()));
}

gboolean MenuBar::on_key_press_event(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<MenuBar*>(data);
  switch (self->keys_.press(event->keyval, GdkModifierType(event->state), self->shown())) {
    case MenuBarKey::ShowAndOpenFirst:
      self->reveal_with_first_menu();
      return TRUE;
    case MenuBarKey::Hide:
      self->conceal();
      return TRUE;
    case MenuBarKey::Toggle:
    case MenuBarKey::None:
      break;
  }
  return FALSE;
}

gboolean MenuBar::on_key_release_event(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<MenuBar*>(data);
  if (self->keys_.release(event->keyval) == MenuBarKey::Toggle) {
    if (self->shown()) {
      self->conceal();
    } else {
      self->reveal();
    }
  }
  return FALSE;
}

gboolean MenuBar::on_focus_out_event(GtkWidget*, GdkEventFocus*, gpointer data) {
  static_cast<MenuBar*>(data)->keys_.interrupt();
  return FALSE;
}

void MenuBar::on_pressed(GtkGestureMultiPress*, int, double x, double y, gpointer data) {
  auto* self = static_cast<MenuBar*>(data);
  self->keys_.interrupt();
  if (!self->shown() || !self->window_) return;
  int left = 0;
  int top = 0;
  GtkWidget* bar = self->bar_.get();
  if (!gtk_widget_translate_coordinates(bar, GTK_WIDGET(self->window_), 0, 0, &left, &top)) return;
  const bool on_bar = x >= left && y >= top && x < left + gtk_widget_get_allocated_width(bar) &&
                      y < top + gtk_widget_get_allocated_height(bar);
  if (!on_bar) self->conceal();
}

void MenuBar::on_deactivate(GtkMenuShell*, gpointer data) {
  static_cast<MenuBar*>(data)->conceal();
}

void MenuBar::on_size_allocate(GtkWidget* widget, GdkRectangle*, gpointer data) {
  auto* self = static_cast<MenuBar*>(data);
  if (!self->open_first_when_placed_) return;
  self->open_first_when_placed_ = false;
  // Not inside GTK's allocation pass; and the bar may be gone by the time the loop comes to it.
  auto bar = std::shared_ptr<GWeakRef>(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(bar.get(), widget);
  post_to_loop([bar] {
    auto* widget = static_cast<GtkWidget*>(g_weak_ref_get(bar.get()));
    if (!widget) return;
    if (gtk_widget_get_mapped(widget)) open_first_menu(widget);
    g_object_unref(widget);
  });
}

WidgetPtr build_popup_menu(const Menu& menu, MenuCallbacks callbacks) {
  WidgetPtr popup(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
  append_entries(GTK_MENU_SHELL(popup.get()), menu.entries,
                 std::make_shared<const MenuCallbacks>(std::move(callbacks)), nullptr);
  return popup;
}

}  // namespace tembrel::platform::gtk_menus
