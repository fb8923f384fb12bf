#pragma once
// The status-bar icon's pop-up menu, published on the session bus for the hosts that draw the
// menu themselves. The exported items are the GtkMenu's own: activating one over the bus
// activates the GtkMenuItem, so its handlers run exactly as after a click in the pop-up.

#include <gtk/gtk.h>

#include <string>

typedef struct _DbusmenuServer DbusmenuServer;

namespace tembrel::platform::gtk_menus {

class DbusMenu final {
 public:
  static constexpr const char* OBJECT_PATH = "/StatusNotifierItem/Menu";

  // `menu` must outlive this object.
  explicit DbusMenu(GtkWidget* menu);
  ~DbusMenu();
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

  std::string path() const { return OBJECT_PATH; }

 private:
  DbusmenuServer* server_ = nullptr;
};

}  // namespace tembrel::platform::gtk_menus
