#include "platform/gtk/single_instance.hpp"

namespace tembrel::platform::gtk {

SingleInstance::SingleInstance(const std::string& name) {
  if (!g_application_id_is_valid(name.c_str())) {
    // Still a bus for the status-bar icon; only the uniqueness needs a name.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return;
  }
  application_ = g_application_new(name.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(application_, "activate", G_CALLBACK(on_activate_signal), this);
  GError* error = nullptr;
  if (!g_application_register(application_, nullptr, &error)) {
    // The bus is there but refused the name: run on our own rather than not at all.
    g_warning("running without the single-instance check: %s", error->message);
    g_error_free(error);
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return;
  }
  secondary_ = g_application_get_is_remote(application_);
  // Without a session bus the application registers as a lone one and has no connection.
  if (GDBusConnection* bus = g_application_get_dbus_connection(application_)) {
    bus_ = G_DBUS_CONNECTION(g_object_ref(bus));
  }
}

SingleInstance::~SingleInstance() {
  if (application_) {
    g_signal_handlers_disconnect_by_data(application_, this);
    g_object_unref(application_);
  }
  if (bus_) g_object_unref(bus_);
}

void SingleInstance::hand_over() {
  if (!secondary_) return;
  g_application_activate(application_);
  if (bus_) g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
}

void SingleInstance::on_activate_signal(GApplication*, gpointer data) {
  auto* self = static_cast<SingleInstance*>(data);
  if (self->activate_) self->activate_();
}

}  // namespace tembrel::platform::gtk
