#pragma once
// The shell against the recording platform: state registered as the program entry does it,
// the tab bar listening for both events, and a probe that tells the double whether the shell's
// state lock is held during each platform call.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "platform/invoke.hpp"
#include "src/lib/shell_state.hpp"
#include "tests/double/recording_platform.hpp"

namespace tembrel::shell {

// Tells the double, at every platform call, whether the shell's state mutex is held. Asked from
// another thread: a thread that calls try_lock on a mutex it holds itself is undefined, from any
// other thread try_lock just fails. It may also fail spuriously, so only repeated failures count.
inline void probe_shell_lock(testing::RecordingApp& app) {
  std::weak_ptr<platform::App> weak = app.weak_from_this();
  app.lock_probe = [weak] {
    auto owner = weak.lock();
    if (!owner) return false;
    std::mutex& mutex = shared_shell_state(owner).mutex;
    bool held = true;
    std::thread([&] {
      for (int attempt = 0; attempt < 3 && held; ++attempt) {
        if (mutex.try_lock()) {
          mutex.unlock();
          held = false;
        }
      }
    }).join();
    return held;
  };
}

// A double with the shell's state registered, the lock probe set and the tab bar listening for
// both events.
inline std::shared_ptr<testing::RecordingApp> shell_app() {
  auto app = testing::RecordingApp::create();
  manage_shell_state(app->state());
  probe_shell_lock(*app);
  app->listen("main", "tabs-changed");
  app->listen("main", "tab-loading");
  return app;
}

class ShellTest : public ::testing::Test {
 protected:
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

  std::shared_ptr<testing::RecordingApp> app = shell_app();
};

inline std::string one_tab_payload(const std::string& label) {
  return R"({"tabs":[{"label":")" + label + R"(","title":"工作台"}],"active":")" + label + R"("})";
}

}  // namespace tembrel::shell
