/*
 * Maps the tab bar's command names to tab operations and settles the call through its responder.
 * Listing tabs answers with JSON text, the other commands with null once their operation has
 * returned; a label that cannot be read or a payload that cannot be written rejects the call. An
 * unknown name leaves the responder untouched.
 */
#include "src/lib/shell_commands.hpp"

#include <string>
#include <string_view>

#include "platform/command_args.hpp"
#include "platform/webview.hpp"
#include "src/lib/tab_operations.hpp"
#include "src/lib/tabs_changed.hpp"

namespace tembrel::shell {
namespace {

void answer_get_tabs(const platform::AppHandle& app, platform::Responder& responder) {
  TabsPayload payload = with_shell_state(app, [](const ShellState& state) { return snapshot_tabs(state); });
  // Written outside the lock: the copy is ours.
  std::string text;
  if (auto written = serialize_tabs_payload(payload, text); !written) {
    responder.reject("JSON error: " + written.error().message);
    return;
  }
  responder.resolve_json_text(std::move(text));
}

template <class Operation>
void with_label_arg(platform::InvokeRequest& request, Operation operation) {
  auto label = platform::read_string_arg(request.body, request.command, "label");
  if (!label) {
    request.responder.reject(label.error().message);
    return;
  }
  // The operation takes the label as a view, so the string in `label` must live until it returns.
  // An unknown label changes nothing and still resolves with null.
  operation(request.webview->app(), *label);
  request.responder.resolve(nullptr);
}

}  // namespace

bool handle_shell_command(platform::InvokeRequest& request) {
  const std::string_view command = request.command;
  if (command == "new_tab") {
    (void)create_tab(request.webview->app());
    request.responder.resolve(nullptr);
  } else if (command == "get_tabs") {
    answer_get_tabs(request.webview->app(), request.responder);
  } else if (command == "switch_tab") {
    with_label_arg(request, switch_tab);
  } else if (command == "close_tab") {
    with_label_arg(request, close_tab);
  } else {
    return false;
  }
  return true;
}

bool handle_shell_command_once(platform::InvokeRequest request) {
  return handle_shell_command(request);
}

}  // namespace tembrel::shell
