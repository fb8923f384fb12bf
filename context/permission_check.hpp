#pragma once
// The check the command bridge runs on a page's call, after the launch's invoke key has been
// compared: does the call go to the application's own handler, is it granted to a platform
// command, or is it refused?

#include <string>
#include <string_view>

#include "context/capability.hpp"

namespace tembrel::context {

enum class PageOrigin {
  Local,   // served from the application's own assets
  Remote,  // anything else
};

struct CommandCall {
  std::string_view command;  // the name the page called
  PageOrigin origin = PageOrigin::Remote;
  std::string_view page_url;  // the calling page's address; only remote grants look at it
  std::string_view webview_label;
  std::string_view window_label;
};

enum class CommandRoute {
  Application,  // to the application's command handler
  Granted,      // a platform command the call may run
  Rejected,
};

struct CommandDecision {
  CommandRoute route = CommandRoute::Rejected;
  std::string rejection;  // the text the page's promise is rejected with; empty otherwise
};

// "Command <name> not allowed by ACL".
std::string not_allowed_message(std::string_view command);

// The application's own commands (no "plugin:" prefix) from local pages need no grant, since
// the application declares no permissions of its own; every other call needs a grant in
// `allowed` and none in `denied`.
CommandDecision check_command(const MainCapability& allowed, const DeniedCapability& denied,
                              const CommandCall& call);

}  // namespace tembrel::context
