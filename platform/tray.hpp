#pragma once
// The status-bar icon: a builder of plain values, built through the App.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/events.hpp"
#include "platform/image.hpp"
#include "platform/menu.hpp"

namespace tembrel::platform {

class App;
class TrayIcon;
using AppHandle = std::shared_ptr<App>;

using MenuEventHandler = std::function<void(const AppHandle&, const MenuEvent&)>;
using TrayIconEventHandler = std::function<void(const std::shared_ptr<TrayIcon>&, const TrayIconEvent&)>;

struct TrayIconBuilder {
  std::string id;
  std::optional<Image> icon;
  std::optional<std::string> tooltip;
  std::optional<std::string> title;
  bool icon_as_template = false;
  MenuHandle menu;
  bool menu_on_left_click = true;
  // Joins the application-wide list of menu-event handlers when the icon is built.
  MenuEventHandler on_menu_event;
  TrayIconEventHandler on_tray_icon_event;
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual const std::string& id() const = 0;
  virtual AppHandle app() const = 0;
};

}  // namespace tembrel::platform
