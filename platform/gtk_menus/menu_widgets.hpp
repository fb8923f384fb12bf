#pragma once
// GTK widgets made from the menu records: the application's menu bar, with its accelerators
// bound on the window, and the pop-up menu of the status-bar icon.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gtk_menus/accelerator.hpp"
#include "platform/gtk_menus/gobject_ptr.hpp"
#include "platform/menu.hpp"

namespace tembrel::platform::gtk_menus {

// Called from the main loop after the activation (by click or key) has been handled by GTK.
struct MenuCallbacks {
  std::function<void(const std::string& id)> on_item;      // an item, with its id
  std::function<void(PredefinedItem kind)> on_predefined;  // a predefined item, with its kind
};

// Destroys the widget (so that no container or grab keeps it alive) and drops our reference.
struct WidgetDestroy {
  void operator()(GtkWidget* widget) const;
};
using WidgetPtr = std::unique_ptr<GtkWidget, WidgetDestroy>;

// The menu bar of one window. It starts hidden: the window's page reaches to the window's top
// edge, and the bar is shown over it only when asked for (Alt pressed and released alone, or
// F10, which also opens its first menu); it hides again when its menu closes, on Escape, or on
// a click elsewhere in the window. Packing the widget over the window's content is the
// caller's. The accelerators are bound on the window given here and work whether the bar is
// shown or not. Dropping the bar destroys the widget (taking it out of its container) and
// unbinds the accelerators and the keys.
class MenuBar final {
 public:
  MenuBar(const Menu& menu, MenuCallbacks callbacks, GtkWindow* window);
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;  // the window keeps a pointer back to this accel group
  MenuBar& operator=(const MenuBar&) = delete;

  GtkWidget* widget() const { return bar_.get(); }
  GtkAccelGroup* accel_group() const { return accel_group_.get(); }

  bool shown() const { return gtk_widget_get_visible(bar_.get()); }
  void reveal();
  void reveal_with_first_menu();
  void conceal();

 private:
  static gboolean on_key_press_event(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean on_key_release_event(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean on_focus_out_event(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static void on_pressed(GtkGestureMultiPress* gesture, int presses, double x, double y, gpointer self);
  static void on_deactivate(GtkMenuShell* shell, gpointer self);
  static void on_size_allocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);

  GObjectPtr<GtkAccelGroup> accel_group_;  // declared first: it outlives the items bound to it
  WidgetPtr bar_;
  GtkWindow* window_ = nullptr;  // cleared by GObject if the window goes first
  GObjectPtr<GtkGesture> window_presses_;
  MenuBarKeys keys_;
  bool open_first_when_placed_ = false;
};

// A pop-up menu; accelerators are shown nowhere and bound to nothing.
WidgetPtr build_popup_menu(const Menu& menu, MenuCallbacks callbacks);

}  // namespace tembrel::platform::gtk_menus
