/* Looks up an application as a desktop does: among the applications GLib lists from
 * XDG_DATA_DIRS, and its icon in the icon theme. Prints "name icon-file" of the entry with the
 * given desktop id; exits 1 when it is not listed or its icon is not found. */
#include <gtk/gtk.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 2 || !gtk_init_check(NULL, NULL)) return 2;
  GList* apps = g_app_info_get_all();
  int status = 1;
  for (GList* at = apps; at; at = at->next) {
    GAppInfo* app = at->data;
    if (!g_app_info_get_id(app) || strcmp(g_app_info_get_id(app), argv[1]) != 0) continue;
    GIcon* icon = g_app_info_get_icon(app);
    GtkIconInfo* found = icon ? gtk_icon_theme_lookup_by_gicon(gtk_icon_theme_get_default(), icon, 48,
                                                               GTK_ICON_LOOKUP_FORCE_SIZE)
                              : NULL;
    if (found) {
      printf("%s %s\n", g_app_info_get_name(app), gtk_icon_info_get_filename(found));
      g_object_unref(found);
      status = 0;
    }
  }
  g_list_free_full(apps, g_object_unref);
  return status;
}
