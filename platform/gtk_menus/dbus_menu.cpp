#include "platform/gtk_menus/dbus_menu.hpp"

#include <libdbusmenu-glib/server.h>
#include <libdbusmenu-gtk/parser.h>

namespace tembrel::platform::gtk_menus {

DbusMenu::DbusMenu(GtkWidget* menu) : server_(dbusmenu_server_new(OBJECT_PATH)) {
  DbusmenuMenuitem* root = dbusmenu_gtk_parse_menu_structure(menu);
  dbusmenu_server_set_root(server_, root);  // the server holds its own reference
  g_object_unref(root);
}

DbusMenu::~DbusMenu() {
  // Unexports the menu and lets go of the parsed items before the GtkMenu goes.
  g_object_unref(server_);
}

}  // namespace tembrel::platform::gtk_menus
