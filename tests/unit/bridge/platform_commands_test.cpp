/*
 * Runs commands by their full name against a host that only records, and checks two things: the
 * answer the caller gets and the host calls made on the way. A command's name and body go through
 * run, which catches the answer in an Outcome; expect_answer compares it as JSON text, and the
 * test then reads the host's list of calls. Each test makes its own host, because the list only
 * grows.
 */
#include "platform/bridge/platform_commands.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tembrel::platform::bridge {
namespace {

using nlohmann::json;

// Records what the commands asked of the host; `failure` makes every emit and window call fail.
struct RecordingHost final : PlatformCommandHost {
  // One line per call, in order, with its parts joined by spaces. An empty window name therefore
  // leaves a trailing space, which the expected texts must keep.
  std::vector<std::string> calls;
  std::optional<std::string> failure;

  // Listening and unlistening return nothing, so `failure` has no effect on them.
  void listen(const EventName& event, std::uint64_t handler) override {
    calls.push_back("listen " + event.str() + " " + std::to_string(handler));
  }
  void unlisten(const EventName& event, std::uint64_t handler) override {
    calls.push_back("unlisten " + event.str() + " " + std::to_string(handler));
  }
  Status emit(const EventName& event, std::string_view payload) override {
    // Recorded before the result is made, so a call that fails still shows in the list.
    calls.push_back("emit " + event.str() + " " + std::string(payload));
    return result();
  }
  Status emit_to(std::string_view target, const EventName& event, std::string_view payload) override {
    calls.push_back("emit_to " + std::string(target) + " " + event.str() + " " + std::string(payload));
    return result();
  }
  Status start_dragging(std::string_view window) override {
    calls.push_back("start_dragging " + std::string(window));
    return result();
  }
  Status toggle_maximize(std::string_view window) override {
    calls.push_back("toggle_maximize " + std::string(window));
    return result();
  }
  // The setting is read and not used up, so one assignment makes each later call fail until it is
  // reset.
  Status result() const { return failure ? fail(*failure) : Status{}; }
};

// Keeps "not a platform command" apart from "known but never answered": the first leaves `known`
// false, the second leaves only `answer` unset.
struct Outcome {
  bool known = false;
  std::optional<InvokeResponse> answer;
};

Outcome run(std::string_view command, InvokeBody body, RecordingHost& host) {
  Outcome outcome;
  // The responder writes into this function's local, so the answer has to come before run returns;
  // a later one would write to an object that is gone.
  Responder responder([&](InvokeResponse response) { outcome.answer = std::move(response); });
  outcome.known = run_platform_command(command, body, host, responder);
  return outcome;
}

// The ASSERT lines guard the dereferences below, but they leave only this helper: after a failure
// here the calling test goes on.
void expect_answer(const Outcome& outcome, bool ok, const std::string& json_text) {
  ASSERT_TRUE(outcome.known);
  ASSERT_TRUE(outcome.answer);
  EXPECT_EQ(outcome.answer->ok, ok);
  EXPECT_EQ(outcome.answer->json, json_text);
}

TEST(PlatformCommands, ListenAndUnlistenGoToTheCallersTable) {
  RecordingHost host;
  // The answer to listen is the handler number itself, and the page hands the same number back as
  // eventId to unlisten.
  expect_answer(run("plugin:event|listen",
                    json{{"event", "tabs-changed"}, {"target", {{"kind", "Any"}}}, {"handler", 4}}, host),
                true, "4");
  expect_answer(run("plugin:event|unlisten", json{{"event", "tabs-changed"}, {"eventId", 4}}, host), true,
                "null");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"listen tabs-changed 4", "unlisten tabs-changed 4"}));
}

TEST(PlatformCommands, BadArgumentsAreRefusedWithTheirTextsAndReachNothing) {
  struct Case {
    std::string command;
    // Either JSON or raw bytes. The emit row uses bytes, in which no named argument can be found,
    // and so gets a text of its own.
    InvokeBody body;
    std::string rejection;
  };
  const std::vector<Case> cases{
      {"plugin:event|listen", json{{"handler", 1}},
       "invalid args `event` for command `listen`: command listen missing required key event"},
      {"plugin:event|listen", json{{"event", "tabs changed"}, {"handler", 1}},
       "invalid args `event` for command `listen`: Event name must include only alphanumeric characters, "
       "`-`, "
       "`/`, `:` and `_`."},
      {"plugin:event|listen", json{{"event", "tabs-changed"}, {"handler", "1"}},
       "invalid args `handler` for command `listen`: invalid type: string \"1\", expected an unsigned "
       "integer"},
      {"plugin:event|listen", json{{"event", "tabs-changed"}},
       "invalid args `handler` for command `listen`: command listen missing required key handler"},
      {"plugin:event|unlisten", json{{"event", "x"}, {"eventId", -1}},
       "invalid args `eventId` for command `unlisten`: invalid type: integer `-1`, expected an unsigned "
       "integer"},
      {"plugin:event|emit", std::vector<std::uint8_t>{1, 2},
       "invalid args `event` for command `emit`: command emit expected a value for key event but the IPC "
       "call "
       "used a bytes payload"},
      {"plugin:event|emit_to", json{{"event", "x"}},
       "invalid args `target` for command `emit_to`: command emit_to missing required key target"},
  };
  for (const Case& c : cases) {
    // A new host for each row, so that an empty list speaks for that row alone.
    RecordingHost host;
    // The rows hold plain text while the answer is JSON; dump() adds the outer quotes and escapes
    // the inner ones, as around the "1" of the handler row.
    expect_answer(run(c.command, c.body, host), false, json(c.rejection).dump());
    EXPECT_TRUE(host.calls.empty()) << c.rejection;
  }
}

TEST(PlatformCommands, EmitsCarryThePayloadAsJsonAndNullWithoutOne) {
  RecordingHost host;
  expect_answer(run("plugin:event|emit", json{{"event", "ping"}, {"payload", {{"n", 1}}}}, host), true,
                "null");
  expect_answer(run("plugin:event|emit", json{{"event", "ping"}}, host), true, "null");
  expect_answer(
      run("plugin:event|emit_to",
          json{{"target", {{"kind", "AnyLabel"}, {"label", "main"}}}, {"event", "ping"}, {"payload", "x"}},
          host),
      true, "null");
  // A target may be a bare label or an object carrying one; the host sees just the label in both
  // cases. The payload reaches it as JSON text, so the string x above keeps its quotes.
  expect_answer(run("plugin:event|emit_to", json{{"target", "tab-1"}, {"event", "ping"}}, host), true,
                "null");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"emit ping {\"n\":1}", "emit ping null",
                                                  "emit_to main ping \"x\"", "emit_to tab-1 ping null"}));
}

TEST(PlatformCommands, WindowCommandsActOnTheCallersWindowUnlessOneIsNamed) {
  RecordingHost host;
  expect_answer(run("plugin:window|start_dragging", json::object(), host), true, "null");
  expect_answer(run("plugin:window|internal_toggle_maximize", json{{"label", "main"}}, host), true, "null");
  // Without a label the host is given an empty window name, hence the trailing space; finding the
  // caller's window is left to the host.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"start_dragging ", "toggle_maximize main"}));
}

TEST(PlatformCommands, AFailureOfTheHostIsTheRejection) {
  RecordingHost host;
  host.failure = "window not found";
  // The host's message becomes the rejection unchanged, as a JSON string.
  expect_answer(run("plugin:window|start_dragging", json::object(), host), false, "\"window not found\"");
  expect_answer(run("plugin:event|emit", json{{"event", "ping"}}, host), false, "\"window not found\"");
}

TEST(PlatformCommands, OtherCommandsAreLeftUnanswered) {
  // Names must match whole: a known prefix with another ending, a trailing space and the bare
  // "listen" all miss. An unknown command must leave the responder unused, so that somebody else
  // can still answer.
  for (std::string_view command :
       {"plugin:window|close", "plugin:event|listen ", "plugin:app|version", "listen"}) {
    RecordingHost host;
    const Outcome outcome = run(command, json::object(), host);
    EXPECT_FALSE(outcome.known) << command;
    EXPECT_FALSE(outcome.answer) << command;
    EXPECT_TRUE(host.calls.empty());
  }
}

}  // namespace
}  // namespace tembrel::platform::bridge
