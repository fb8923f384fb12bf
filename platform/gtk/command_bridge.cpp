/*
 * Takes the text of a page's message through checks in a fixed order and hands what passes to a
 * command handler. A message that cannot be decoded or has the wrong key is logged and dropped;
 * after that, refusals go back to the page through a responder, which runs a script in the calling
 * web view. The permission check then picks the route: the application's handler, or the platform
 * commands, which reach the app and the caller through a host object made for that one call.
 */
#include "platform/gtk/command_bridge.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "context/app_context.hpp"
#include "platform/bridge/app_scheme.hpp"
#include "platform/bridge/invoke_key.hpp"
#include "platform/bridge/ipc_message.hpp"
#include "platform/bridge/platform_commands.hpp"
#include "platform/bridge/rate_limit.hpp"
#include "platform/gtk/gtk_app.hpp"
#include "platform/gtk/gtk_webview.hpp"
#include "platform/gtk/gtk_window.hpp"

namespace tembrel::platform::gtk {
namespace {

// Page-made texts are logged as JSON strings, so that they cannot forge lines of the log. A page
// can send refused messages as fast as it likes: a few lines per web view tell the story, and
// the rest of a burst is left out of the log.
void log_refused(std::string_view webview, std::string_view command, std::string_view why) {
  // Static, so that what it has counted lasts from one call to the next.
  static bridge::LogThrottle throttle(10, std::chrono::seconds(10));
  switch (throttle.take(webview)) {
    case bridge::Verdict::Admitted:
      break;
    case bridge::Verdict::RefusedFirst:
      std::fprintf(stderr,
                   "tembrel-lite: further ignored calls from web view `%.*s` are not logged for now\n",
                   static_cast<int>(webview.size()), webview.data());
      return;
    case bridge::Verdict::Refused:
      return;
  }
  // By default dump() throws on invalid UTF-8; with `replace` such bytes become U+FFFD. A line
  // break in the name comes out as the two characters \n.
  const std::string quoted =
      nlohmann::json(std::string(command)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::fprintf(stderr, "tembrel-lite: ignored a call of %s from web view `%.*s`: %.*s\n", quoted.c_str(),
               static_cast<int>(webview.size()), webview.data(), static_cast<int>(why.size()), why.data());
}

// The platform commands act on the web view that called and on its window.
class CallerHost final : public bridge::PlatformCommandHost {
 public:
  CallerHost(GtkApp& app, std::shared_ptr<GtkShellWebView> caller) : app_(app), caller_(std::move(caller)) {}

  void listen(const EventName& event, std::uint64_t handler) override {
    caller_->listeners().listen(event.str(), handler);
  }
  void unlisten(const EventName& event, std::uint64_t handler) override {
    caller_->listeners().unlisten(event.str(), handler);
  }
  // Goes to listeners in all windows, not just the caller's; the app stops at the first web view
  // whose script fails.
  Status emit(const EventName& event, std::string_view payload_json) override {
    return app_.emit(event, payload_json);
  }
  Status emit_to(std::string_view target, const EventName& event, std::string_view payload_json) override {
    return app_.emit_to(target, event, payload_json);
  }
  Status start_dragging(std::string_view window_label) override {
    auto window = target_window(window_label);
    return window ? window->start_dragging() : fail("window not found");
  }
  Status toggle_maximize(std::string_view window_label) override {
    auto window = target_window(window_label);
    return window ? window->toggle_maximize() : fail("window not found");
  }

 private:
  // An empty label means the caller's own window, another label a window of the app. Either can
  // give null, which the callers turn into "window not found".
  std::shared_ptr<GtkShellWindow> target_window(std::string_view label) {
    auto window = label.empty() ? caller_->window() : app_.get_window(label);
    return std::static_pointer_cast<GtkShellWindow>(window);
  }

  GtkApp& app_;
  std::shared_ptr<GtkShellWebView> caller_;
};

std::string not_found(std::string_view command) {
  std::string text = "Command ";
  text.append(command).append(" not found");
  return text;
}

}  // namespace

void refuse_page_message(const GtkShellWebView& caller, std::string_view why) {
  log_refused(caller.label(), "", why);
}

void route_page_message(GtkApp& app, std::string_view invoke_key, const CommandHandler& handler,
                        const std::shared_ptr<GtkShellWebView>& caller, std::string_view text) {
  // Without a decoded message there is no callback to answer, so the failure is only logged.
  auto message = bridge::decode_ipc_message(text);
  if (!message) {
    log_refused(caller->label(), "", message.error().message);
    return;
  }
  // Not answered at all: whoever sent it did not get our page script, and learns nothing.
  if (!bridge::same_key(invoke_key, message->key)) {
    log_refused(caller->label(), message->command, "it does not carry the launch's invoke key");
    return;
  }

  // Held weakly, so the responder does not keep the web view alive; an answer that comes after it
  // is gone is dropped.
  std::weak_ptr<GtkShellWebView> answer_to = caller;
  const std::uint64_t callback = message->callback;
  Responder responder([answer_to, callback](InvokeResponse response) {
    if (auto webview = answer_to.lock()) (void)webview->eval(bridge::answer_script(callback, response));
  });
  // Tested after the key, so only a sender that holds the key is told the reason.
  if (!message->refusal.empty()) {
    responder.reject(message->refusal);
    return;
  }

  auto window = caller->window();
  const std::string window_label = window ? window->label() : std::string();
  const context::CommandCall call{
      .command = message->command,
      .origin = caller->is_local_page() ? context::PageOrigin::Local : context::PageOrigin::Remote,
      .page_url = caller->committed_uri(),
      .webview_label = caller->label(),
      .window_label = window_label,
  };
  const context::CommandDecision decision = context::check_command(app.context(), call);
  switch (decision.route) {
    case context::CommandRoute::Rejected:
      responder.reject(decision.rejection);
      return;
    case context::CommandRoute::Application: {
      InvokeRequest request{message->command, std::move(message->body), caller, std::move(responder)};
      // The responder has moved into the request, so the rejection must go through
      // `request.responder`. A handler that returns false has not taken the command and must leave
      // the responder in place; with no handler set, the answer is the same "not found".
      if (!handler || !handler(request)) request.responder.reject(not_found(request.command));
      return;
    }
    case context::CommandRoute::Granted: {
      CallerHost host(app, caller);
      if (!bridge::run_platform_command(message->command, message->body, host, responder)) {
        responder.reject(not_found(message->command));
      }
      return;
    }
  }
}

}  // namespace tembrel::platform::gtk
