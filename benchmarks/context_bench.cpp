// Building the context (the command-access table compiles its 118 origin patterns) and
// testing one page call against the table.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "context/app_context.h"
#include "context/capabilities.h"
#include "context/command_authority.h"
#include "context/manifest_map.h"
#include "context/service_origin_pattern.h"
#include "context/settings.h"
#include "url/url.h"

namespace velkora::context {
namespace {

// Heap bytes in use, for what one context keeps alive.
std::size_t heap_in_use() { return mallinfo2().uordblks; }

void BM_BuildAppContext(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(build_app_context(context::embedded_assets()));
  const std::size_t before = heap_in_use();
  const std::unique_ptr<AppContext> kept = build_app_context(context::embedded_assets());
  state.counters["heap_bytes_kept"] = static_cast<double>(heap_in_use() - before);
}
BENCHMARK(BM_BuildAppContext)->Unit(benchmark::kMillisecond);

void BM_CompileCommandAuthority(benchmark::State& state) {
  const std::vector<Capability> capabilities = {*builtin_capability("main"), *builtin_capability("rail")};
  for (auto _ : state) {
    auto authority = compile_command_authority(capabilities, build_manifest_map());
    benchmark::DoNotOptimize(authority);
  }
}
BENCHMARK(BM_CompileCommandAuthority)->Unit(benchmark::kMillisecond);

void BM_BuildManifestMap(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(build_manifest_map());
}
BENCHMARK(BM_BuildManifestMap)->Unit(benchmark::kMicrosecond);

void BM_ParseServiceOriginPattern(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parse_service_origin_pattern());
}
BENCHMARK(BM_ParseServiceOriginPattern)->Unit(benchmark::kMicrosecond);

// One call as the bridge makes it: the table's lookup, origin match and label match.
void access_test(benchmark::State& state, std::string command, std::string view, std::string page) {
  const std::unique_ptr<AppContext> context = build_app_context(context::embedded_assets());
  const auto url = url::parse(page);
  if (!url) {
    state.SkipWithError("page URL does not parse");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(context->access().check({command, view, "main", *url}));
}

const std::string kHome = "https://" + std::string(service_host()) + "/app?app=linux&appv=1.2.1";
BENCHMARK_CAPTURE(access_test, home_notify_admitted, "notify", "velkora", kHome);
BENCHMARK_CAPTURE(access_test, home_window_title_admitted, "window.title", "velkora", kHome);
BENCHMARK_CAPTURE(access_test, rail_open_link_admitted, "open_link", "rail", "velkora://localhost/rail.html");
BENCHMARK_CAPTURE(access_test, link_view_rejected, "notify", "bm-7", kHome);
BENCHMARK_CAPTURE(access_test, unknown_key_rejected, "notfy", "velkora", kHome);

}  // namespace
}  // namespace velkora::context

BENCHMARK_MAIN();
