/*
 * Routes a page's command call to the application, to a platform command or to a refusal.
 * check_command first lets unprefixed calls from local pages through, then looks the command up in
 * the denied and allowed tables. In either table, an entry counts when its origin fits the call
 * and a webview or window pattern matches.
 */
#include "context/permission_check.hpp"

#include <algorithm>

namespace tembrel::context {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

bool origin_fits(const CallerOrigin& origin, const CommandCall& call) {
  if (std::holds_alternative<LocalOrigin>(origin)) return call.origin == PageOrigin::Local;
  return call.origin == PageOrigin::Remote && matches(std::get<RemoteOrigin>(origin).url, call.page_url);
}

bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns, [label](const LabelPattern& p) { return matches(p, label); });
}

bool grant_matches(const ResolvedCommand& grant, const CommandCall& call) {
  if (!origin_fits(grant.caller_origin, call)) return false;
  // One matching label of either kind is enough; an entry with both lists empty matches no call.
  return any_matches(grant.webview_patterns, call.webview_label) ||
         any_matches(grant.window_patterns, call.window_label);
}

bool has_matching_grant(const OrderedMap<std::vector<ResolvedCommand>>& table, const CommandCall& call) {
  const auto entry = table.find(call.command);
  if (entry == table.end()) return false;
  return std::ranges::any_of(entry->second,
                             [&call](const ResolvedCommand& g) { return grant_matches(g, call); });
}

}  // namespace

std::string not_allowed_message(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

CommandDecision check_command(const MainCapability& allowed, const DeniedCapability& denied,
                              const CommandCall& call) {
  if (!call.command.starts_with(kPluginPrefix) && call.origin == PageOrigin::Local)
    return {CommandRoute::Application, {}};
  // Denial wins when both tables match. Unprefixed commands from remote pages are checked here
  // too.
  if (!has_matching_grant(denied, call) && has_matching_grant(allowed, call))
    return {CommandRoute::Granted, {}};
  return {CommandRoute::Rejected, not_allowed_message(call.command)};
}

}  // namespace tembrel::context
