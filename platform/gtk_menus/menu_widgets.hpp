#pragma once
// GTK widgets made from the menu records: the application's menu bar, with its accelerators
// bound on the window, and the pop-up menu of the status-bar icon.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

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

// The menu bar of one window. Packing the widget into the window's layout is the caller's;
// the accelerators work while the bar is shown in the window given here. Dropping the bar
// destroys the widget (taking it out of its container) and unbinds the accelerators.
class MenuBar final {
 public:
  MenuBar(const Menu& menu, MenuCallbacks callbacks, GtkWindow* window);
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;  // the window keeps a pointer back to this accel group
  MenuBar& operator=(const MenuBar&) = delete;

  GtkWidget* widget() const { return bar_.get(); }
  GtkAccelGroup* accel_group() const { return accel_group_.get(); }

 private:
  GObjectPtr<GtkAccelGroup> accel_group_;  // declared first: it outlives the items bound to it
  WidgetPtr bar_;
  GtkWindow* window_ = nullptr;  // cleared by GObject if the window goes first
};

// A pop-up menu; accelerators are shown nowhere and bound to nothing.
WidgetPtr build_popup_menu(const Menu& menu, MenuCallbacks callbacks);

}  // namespace tembrel::platform::gtk_menus
