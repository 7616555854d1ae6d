// What hosts meet outside the steady audio path: the worst block of each
// scenario they produce, creating an instance (as a scan does) and closing one
// while its news check runs against a server that refuses at once.

#include "bench/BenchSettings.h"
#include "tools/scenarios/HostScenarios.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using bench::sampleRate;
using bench::worstBlockSize;
constexpr int worstBlockCount = 3000;

void worstBlock (benchmark::State& state, const HostScenario& scenario)
{
    const auto host = prepareScenarioHost (scenario, sampleRate, worstBlockSize);
    int index = 0;

    // Let prepare's glides end and every path run once.
    for (; index < 400; ++index)
        scenario.eachBlock (*host, index);

    double worst = 0.0, total = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        scenario.eachBlock (*host, index++);
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
        worst = std::max (worst, seconds);
        total += seconds;
    }

    state.counters["worst_us"] = worst * 1.0e6;
    state.counters["mean_us"] = total * 1.0e6 / (double) state.iterations();
}

// A scan creates an instance only to read its description. With shared:1
// another instance holds the process-wide parts, as in a session.
void createInstance (benchmark::State& state)
{
    const auto keepShared = state.range (0) != 0;
    std::unique_ptr<ZerfalSpheresProcessor> other;

    if (keepShared)
        other = std::make_unique<ZerfalSpheresProcessor>();

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<ZerfalSpheresProcessor>();
        benchmark::DoNotOptimize (processor->getName());
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}

// Closing while the news check still runs: right after creation, as a scan
// does, or a few milliseconds later, while its request is under way.
void closeInstance (benchmark::State& state)
{
    const auto openMilliseconds = (int) state.range (0);

    for (auto _ : state)
    {
        auto processor = std::make_unique<ZerfalSpheresProcessor>();
        juce::Thread::sleep (openMilliseconds);
        const auto start = std::chrono::steady_clock::now();
        processor.reset();
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}
} // namespace

BENCHMARK (createInstance)->ArgName ("shared")->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (closeInstance)->ArgName ("openMs")->Arg (0)->Arg (5)->Arg (50)->Iterations (40)->UseManualTime()->Unit (benchmark::kMillisecond);

void registerWorstBlockBenchmarks()
{
    for (const auto& scenario : getHostScenarios())
        benchmark::RegisterBenchmark ((std::string ("worstBlock/") + scenario.name).c_str(),
                                      [&scenario] (benchmark::State& state)
                                      { worstBlock (state, scenario); })
            ->Iterations (worstBlockCount)
            ->Repetitions (5)
            ->UseManualTime()
            ->Unit (benchmark::kMicrosecond);
}
