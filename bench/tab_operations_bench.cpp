// Cost of creating, switching and closing a tab while n tabs are open, the shell running
// against the recording platform double. Every operation ends by sending the whole tab list
// to the tab bar, so the cost is expected to grow with n.

#include <benchmark/benchmark.h>

#include <string>

#include "src/lib/shell_state.hpp"
#include "src/lib/tab_operations.hpp"
#include "tests/double/recording_platform.hpp"

namespace tembrel::shell {
namespace {

// An application with `open` tabs, the tab bar listening for the events as it does once its
// script has run. The last tab made is the active one.
struct OpenTabs {
  explicit OpenTabs(benchmark::State& bench) {
    manage_shell_state(app->state());
    app->listen("main", "tabs-changed");
    app->listen("main", "tab-loading");
    const auto open = bench.range(0);
    for (long i = 0; i < open; ++i) {
      auto label = create_tab(app);
      if (!label) {
        bench.SkipWithError(label.error().message.c_str());
        return;
      }
      if (i == 0) first = *label;
      last = *label;
    }
    app->calls.clear();
  }
  ~OpenTabs() { app->shut_down(); }

  std::shared_ptr<testing::RecordingApp> app = testing::RecordingApp::create();
  std::string first;
  std::string last;
};

// Opens one more tab; the extra tab is closed again outside the timed part so that n stays put.
void BM_CreateTab(benchmark::State& bench) {
  OpenTabs tabs(bench);
  for (auto _ : bench) {
    auto label = create_tab(tabs.app);
    bench.PauseTiming();
    if (!label) {
      bench.SkipWithError(label.error().message.c_str());
      break;
    }
    close_tab(tabs.app, *label);
    tabs.app->calls.clear();
    bench.ResumeTiming();
  }
}

// Switches between the first and the last tab, so each switch hides one web view and shows another.
void BM_SwitchTab(benchmark::State& bench) {
  OpenTabs tabs(bench);
  bool to_first = true;
  for (auto _ : bench) {
    switch_tab(tabs.app, to_first ? tabs.first : tabs.last);
    to_first = !to_first;
    tabs.app->calls.clear();
  }
}

// Closes the active tab, which hands the active mark to its neighbour; the tab closed was opened
// outside the timed part.
void BM_CloseTab(benchmark::State& bench) {
  OpenTabs tabs(bench);
  for (auto _ : bench) {
    bench.PauseTiming();
    auto label = create_tab(tabs.app);
    tabs.app->calls.clear();
    if (!label) {
      bench.SkipWithError(label.error().message.c_str());
      break;
    }
    bench.ResumeTiming();
    close_tab(tabs.app, *label);
  }
  tabs.app->calls.clear();
}

BENCHMARK(BM_CreateTab)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_SwitchTab)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_CloseTab)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace tembrel::shell
