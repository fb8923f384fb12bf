#pragma once
// What the platform tells the shell: menu, status-bar icon, window and page events, and the
// name check for events the shell sends to pages.

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/geometry.hpp"
#include "platform/result.hpp"
#include "platform/url.hpp"

namespace tembrel::platform {

// An event name the platform accepts: letters, digits and "-", "/", ":", "_"; not empty.
class EventName {
 public:
  static Result<EventName> make(std::string_view name);
  const std::string& str() const { return name_; }

 private:
  explicit EventName(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

struct MenuEvent {
  std::string id;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct TrayClick {
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};
struct TrayDoubleClick {
  MouseButton button = MouseButton::Left;
};
struct TrayEnter {};
struct TrayMove {};
struct TrayLeave {};
using TrayIconEvent = std::variant<TrayClick, TrayDoubleClick, TrayEnter, TrayMove, TrayLeave>;

// Handed to the window-event handlers with a close request; a handler that calls
// prevent_close() keeps the window open.
class CloseRequest {
 public:
  void prevent_close() { prevented_ = true; }
  bool prevented() const { return prevented_; }

 private:
  bool prevented_ = false;
};

struct WindowResized {
  PhysicalSize size;
};
struct WindowCloseRequested {
  std::shared_ptr<CloseRequest> request;
};
struct WindowFocused {
  bool focused = false;
};
struct WindowMoved {
  int x = 0;
  int y = 0;
};
struct WindowDestroyed {};
using WindowEvent =
    std::variant<WindowResized, WindowCloseRequested, WindowFocused, WindowMoved, WindowDestroyed>;

enum class PageLoadKind { Started, Finished };
struct PageLoadEvent {
  Url url;
  PageLoadKind kind = PageLoadKind::Started;
};

// The platform objects a web view hands over with a new-window request. Opaque to the shell.
struct NewWindowFeatures {
  std::shared_ptr<void> opener;
  std::shared_ptr<void> features;
};

enum class NewWindowResponse { Allow, Deny };

}  // namespace tembrel::platform
