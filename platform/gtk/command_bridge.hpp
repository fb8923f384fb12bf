#pragma once
// One message on a web view's command channel, from decoding to the answer: the launch's key,
// the page's origin, the permission check, then the application's handler or the platform's
// own commands.

#include <memory>
#include <string_view>

#include "platform/invoke.hpp"

namespace tembrel::platform::gtk {

class GtkApp;
class GtkShellWebView;

void route_page_message(GtkApp& app, std::string_view invoke_key, const CommandHandler& handler,
                        const std::shared_ptr<GtkShellWebView>& caller, std::string_view text);

// A message dropped before it could be read (too large to take out of the engine).
void refuse_page_message(const GtkShellWebView& caller, std::string_view why);

}  // namespace tembrel::platform::gtk
