#pragma once
// The shell against the recording platform: state registered as the program entry does it,
// the tab bar listening for both events, and a probe that tells the double whether the shell's
// state lock is held during each platform call.

#include <gtest/gtest.h>

#include <string>

#include "platform/invoke.hpp"
#include "src/lib/shell_state.hpp"
#include "tests/double/recording_platform.hpp"

namespace tembrel::shell {

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    manage_shell_state(app->state());
    app->lock_probe = [this] {
      // try_lock reports a mutex held by this very thread as busy instead of blocking.
      std::mutex& mutex = shared_shell_state(handle()).mutex;
      if (!mutex.try_lock()) return true;
      mutex.unlock();
      return false;
    };
    app->listen("main", "tabs-changed");
    app->listen("main", "tab-loading");
  }
  ~ShellTest() override { app->shut_down(); }

  platform::AppHandle handle() const { return app; }

  ShellState state() const {
    return with_shell_state(handle(), [](const ShellState& s) { return s; });
  }

  // A command from the tab bar; its answer is recorded in the call log as "resolve" or "reject".
  platform::InvokeRequest request(std::string command, platform::InvokeBody body = nlohmann::json::object()) {
    std::weak_ptr<testing::RecordingApp> weak = app;
    platform::Responder responder([weak, command](platform::InvokeResponse response) {
      if (auto owner = weak.lock())
        (void)owner->record(response.ok ? "resolve" : "reject", command, response.json);
    });
    return {std::move(command), std::move(body), app->webview("main"), std::move(responder)};
  }

  std::vector<std::string> ops_named(std::string_view op) const {
    std::vector<std::string> out;
    for (const auto& call : app->calls)
      if (call.op == op) out.push_back(call.target);
    return out;
  }

  std::shared_ptr<testing::RecordingApp> app = testing::RecordingApp::create();
};

inline std::string one_tab_payload(const std::string& label) {
  return R"({"tabs":[{"label":")" + label + R"(","title":"工作台"}],"active":")" + label + R"("})";
}

}  // namespace tembrel::shell
