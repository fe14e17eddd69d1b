// What the headless message loop costs: virtual seconds of a battle's timer
// set (handlers empty) run per second of wall time.
#include <benchmark/benchmark.h>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/support/headless_start.h"

namespace {

void BM_HeadlessBattleTimers(benchmark::State& state) {
    host::Options o = testsupport::HeadlessOptions();
    o.seconds = 1e7;
    if (!testsupport::StartHeadless(o, testsupport::kWindow)) {
        state.SkipWithError("the headless device did not start");
        return;
    }
    host::SetTimer(50000, 10);
    host::SetTimer(50001, 10);
    host::SetTimer(50002, 25);
    host::SetTimer(50003, 50);
    host::Message m;
    int64_t messages = 0;
    for (auto _ : state) {
        // One iteration: one virtual second.
        uint64_t end = host::headless::Now() + 1000;
        while (host::headless::Now() < end && host::GetMessage(&m)) {
            benchmark::DoNotOptimize(m.timerId);
            ++messages;
        }
    }
    state.counters["virtual_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
    state.counters["messages_per_s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
    host::Stop();
}
BENCHMARK(BM_HeadlessBattleTimers);

}  // namespace
