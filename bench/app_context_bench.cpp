// Building the application context, as start-up does it on its worker thread: forming the
// embedded asset table and resolving configuration, manifests and capability from it.

#include <benchmark/benchmark.h>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"

namespace tembrel::context {
namespace {

void BM_BuildAppContext(benchmark::State& bench) {
  for (auto _ : bench) {
    AppContext context = build_app_context(embedded_asset_table());
    benchmark::DoNotOptimize(context);
  }
}

BENCHMARK(BM_BuildAppContext)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tembrel::context
