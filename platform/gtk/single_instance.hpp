#pragma once
// One running application per user session: the first start owns the application's name on
// the session bus; a later start finds it there, asks it to come forward and ends. Without a
// session bus (or with an identifier the bus cannot carry) every start runs on its own.

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

namespace tembrel::platform::gtk {

class SingleInstance final {
 public:
  // Connects to the session bus and claims `name`, waiting for the answer.
  explicit SingleInstance(const std::string& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Another process holds the name: this one should hand over and end.
  bool secondary() const { return secondary_; }
  // In a secondary: asks the running one to come forward, and returns once the request has
  // left this process.
  void hand_over();
  // In the running one: called, on the main loop, for every later start.
  void on_activate(std::function<void()> handler) { activate_ = std::move(handler); }
  // Null without a session bus.
  GDBusConnection* session_bus() const { return bus_; }

 private:
  static void on_activate_signal(GApplication* application, gpointer self);

  GApplication* application_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  bool secondary_ = false;
  std::function<void()> activate_;
};

}  // namespace tembrel::platform::gtk
