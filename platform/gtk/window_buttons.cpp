/*
 * Builds the strip of title buttons that floats over the top left of a window's page.
 * new_window_buttons centres a row in a box of the agreed size and fills it through title_button,
 * which gives a button its theme classes, the shared style provider and a click handler. The
 * handlers get the window as a plain pointer, so no reference to it is held here. The maximise
 * icon follows the window's state events, not the clicks.
 */
#include "platform/gtk/window_buttons.hpp"

namespace tembrel::platform::gtk {
namespace {

// Only the size is ours: the theme's title buttons are wider than a third of the room.
constexpr char kButtonCss[] =
    "button.titlebutton { padding: 2px; margin: 0 1px; min-width: 0; min-height: 0; }";

// Made on the first call and kept for the life of the process, so that the buttons share one
// provider.
GtkCssProvider* button_css() {
  static GtkCssProvider* provider = [] {
    GtkCssProvider* made = gtk_css_provider_new();
    gtk_css_provider_load_from_data(made, kButtonCss, -1, nullptr);
    return made;
  }();
  return provider;
}

// The request goes through the window's delete-event, so a handler there can still keep the window
// open.
void on_close_clicked(GtkButton*, gpointer window) {
  gtk_window_close(GTK_WINDOW(window));
}

void on_minimise_clicked(GtkButton*, gpointer window) {
  gtk_window_iconify(GTK_WINDOW(window));
}

// Asks the window for its state at the click instead of remembering it, since the window manager
// can change it too.
void on_maximise_clicked(GtkButton*, gpointer window) {
  if (gtk_window_is_maximized(GTK_WINDOW(window))) {
    gtk_window_unmaximize(GTK_WINDOW(window));
  } else {
    gtk_window_maximize(GTK_WINDOW(window));
  }
}

const char* maximise_icon(bool maximised) {
  return maximised ? "window-restore-symbolic" : "window-maximize-symbolic";
}

// Other state changes, such as focus, arrive here as well, hence the test of the changed mask.
// FALSE leaves the event to the window's other handlers.
gboolean on_window_state_event(GtkWidget*, GdkEventWindowState* event, gpointer image) {
  if (event->changed_mask & GDK_WINDOW_STATE_MAXIMIZED) {
    const bool maximised = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
    gtk_image_set_from_icon_name(GTK_IMAGE(image), maximise_icon(maximised), GTK_ICON_SIZE_MENU);
  }
  return FALSE;
}

GtkWidget* title_button(const char* icon, const char* style_class, GCallback on_clicked, GtkWindow* window) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_MENU);
  GtkStyleContext* style = gtk_widget_get_style_context(button);
  gtk_style_context_add_class(style, "titlebutton");
  gtk_style_context_add_class(style, style_class);
  // A provider added to a style context applies to that widget alone, so title buttons elsewhere
  // keep the theme's size.
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(button_css()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // A click here must leave the keyboard with the page that had it.
  gtk_widget_set_can_focus(button, FALSE);
  gtk_widget_set_focus_on_click(button, FALSE);
  gtk_widget_set_valign(button, GTK_ALIGN_CENTER);
  g_signal_connect(button, "clicked", on_clicked, window);
  return button;
}

}  // namespace

GtkWidget* new_window_buttons(GtkWindow* window, WindowButtonSet set) {
  GtkWidget* room = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_size_request(room, kButtonRoomWidth, kTitleBarHeight);
  // Start alignment keeps an overlay from stretching the box across the page.
  gtk_widget_set_halign(room, GTK_ALIGN_START);
  gtk_widget_set_valign(room, GTK_ALIGN_START);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_widget_set_halign(row, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(row, GTK_ALIGN_CENTER);
  gtk_box_set_center_widget(GTK_BOX(room), row);

  if (set.close)
    gtk_container_add(GTK_CONTAINER(row),
                      title_button("window-close-symbolic", "close", G_CALLBACK(on_close_clicked), window));
  if (set.minimise)
    gtk_container_add(GTK_CONTAINER(row), title_button("window-minimize-symbolic", "minimize",
                                                       G_CALLBACK(on_minimise_clicked), window));
  if (set.maximise) {
    GtkWidget* button = title_button(maximise_icon(gtk_window_is_maximized(window)), "maximize",
                                     G_CALLBACK(on_maximise_clicked), window);
    gtk_container_add(GTK_CONTAINER(row), button);
    // Tied to the image: the handler goes when the buttons do, whichever of the two goes first.
    g_signal_connect_object(window, "window-state-event", G_CALLBACK(on_window_state_event),
                            gtk_button_get_image(GTK_BUTTON(button)), GConnectFlags(0));
  }
  gtk_widget_show_all(room);
  return room;
}

}  // namespace tembrel::platform::gtk
