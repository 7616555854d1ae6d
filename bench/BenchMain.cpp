// The benchmark executable: JUCE started, settings and news kept away from
// the user's folders and the network, and a summary after the usual table.

#include "bench/BenchSettings.h"
#include "bench/Footprint.h"
#include "tools/host/NoProxy.h"
#include "tools/scenarios/HostScenarios.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <map>

// Runs the benchmarks inside a throwaway settings folder and adds its own tables to the library's
// output. main sets the environment, measures the footprint while the process has made no
// processor, registers the worst-block scenarios and runs everything through one reporter. While
// runs arrive, the reporter sorts them into maps by the counters they carry; once they have ended,
// it prints the maps, because ratios need results from different benchmarks.
void registerWorstBlockBenchmarks();

namespace
{
using bench::sampleRate;
using bench::worstBlockSize;

// After the usual table: nanoseconds per stereo frame, the share of one core
// that real time at 48 kHz costs, and the processor against the stock
// topology with the same block size and glide state, run apart and in turns;
// then each scenario's worst block against the plain gliding run's, and the footprint.
class SummaryReporter final : public benchmark::ConsoleReporter
{
public:
    // The first matching counter decides: x_stock, then worst_us, then frames. A run with none of
    // them, such as createInstance, appears only in the usual table.
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            // With repetitions the library also reports aggregates, whose counters are aggregated
            // too: over five repetitions, the median's worst_us is the median of five worst
            // blocks. Mean and deviation must be dropped, or they would be stored like single
            // runs.
            const auto isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && ! isMedian))
                continue;

            const auto processorAgainstStock = run.counters.find ("x_stock");

            if (processorAgainstStock != run.counters.end())
            {
                // Gives keys like "processorAgainstStock/block:64/gliding:1"; the argument names
                // come from ArgNames.
                const auto key = run.run_name.function_name + "/" + run.run_name.args;

                // A median replaces the single runs of the same benchmark.
                if (isMedian || inTurns.count (key) == 0)
                    inTurns[key] = { run.counters.at ("processor_ns").value, run.counters.at ("stock_ns").value, processorAgainstStock->second.value };

                continue;
            }

            const auto worst = run.counters.find ("worst_us");

            // Scenarios are registered by name without arguments, so the function name alone is
            // the key.
            if (worst != run.counters.end())
            {
                // A median replaces the single runs of the same benchmark.
                if (isMedian || worstBlocks.count (run.run_name.function_name) == 0)
                    worstBlocks[run.run_name.function_name] = worst->second.value;

                continue;
            }

            const auto frames = run.counters.find ("frames");

            if (frames == run.counters.end())
                continue;

            // The adjusted time is per iteration in the run's own unit, and one iteration is one
            // block. 12.8 us with 512 frames becomes 0.0000128 s, then 25 ns per frame.
            const auto seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit);
            const auto key = run.run_name.function_name + "/" + run.run_name.args;
            const auto nanosecondsPerFrame = seconds * 1.0e9 / frames->second.value;

            // A median replaces the single runs of the same benchmark.
            if (isMedian || results.count (key) == 0)
                results[key] = nanosecondsPerFrame;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        auto& out = GetOutputStream();
        char line[256];
        out << "\nper stereo frame at 48 kHz (core% = share of one core that real time costs)\n";
        std::snprintf (line, sizeof (line), "%-52s %10s %8s %10s\n", "benchmark", "ns/frame", "core%", "x stock");
        out << line;

        for (const auto& [key, nanoseconds] : results)
        {
            // The stock topology always has ten spheres: compare like with like.
            std::string stockRatio = "";
            const auto block = argument (key, "block:"), gliding = argument (key, "gliding:");

            // A match at position 0 makes this a prefix test.
            if (key.rfind ("processorBlock/spheres:10/", 0) == 0)
            {
                // "processorBlock/spheres:10/block:64/gliding:1" looks up
                // "stockBlock/block:64/gliding:1". If a filter left that run out, the column stays
                // blank.
                const auto stock = results.find ("stockBlock/block:" + block + "/gliding:" + gliding);

                if (stock != results.end())
                {
                    char ratio[32];
                    std::snprintf (ratio, sizeof (ratio), "%.2f", nanoseconds / stock->second);
                    stockRatio = ratio;
                }
            }

            // 25 ns per frame times 48000 frames is 0.0012 s of work per second of audio, shown as
            // 0.120 %.
            std::snprintf (line, sizeof (line), "%-52s %10.1f %8.3f %10s\n", key.c_str(), nanoseconds, nanoseconds * sampleRate * 1.0e-9 * 100.0, stockRatio.c_str());
            out << line;
        }

        printInTurns (out);
        printWorstBlocks (out);
        printFootprint (out);
    }

    // Must be set before the benchmarks run, as Finalize prints it; otherwise it shows zeros.
    Footprint footprint;

private:
    struct InTurns
    {
        // The ratio is the median of the turns' ratios, not the quotient of the two medians.
        // Processor times 10, 20, 30 against stock 10, 10, 20 give medians 20 and 10, but a ratio
        // of 1.5.
        double processorNanoseconds, stockNanoseconds, ratio;
    };

    void printInTurns (std::ostream& out) const
    {
        if (inTurns.empty())
            return;

        char line[256];
        out << "\nten spheres and the stock case in turns, per stereo frame (medians over the turns)\n";
        std::snprintf (line, sizeof (line), "%-52s %10s %10s %10s\n", "benchmark", "processor", "stock", "x stock");
        out << line;

        for (const auto& [key, turns] : inTurns)
        {
            std::snprintf (line, sizeof (line), "%-52s %10.1f %10.1f %10.3f\n", key.c_str(), turns.processorNanoseconds, turns.stockNanoseconds, turns.ratio);
            out << line;
        }
    }

    void printWorstBlocks (std::ostream& out) const
    {
        const auto gliding = worstBlocks.find (std::string ("worstBlock/") + plainGlidingScenario);

        // Without the plain gliding run there is nothing to divide by, so the whole table is left
        // out even if other scenarios ran.
        if (gliding == worstBlocks.end())
            return;

        char line[256];
        out << "\nworst block of " << worstBlockSize << " frames (x gliding = against the plain gliding run's worst)\n";
        std::snprintf (line, sizeof (line), "%-52s %10s %10s\n", "scenario", "worst us", "x gliding");
        out << line;

        for (const auto& [name, microseconds] : worstBlocks)
        {
            std::snprintf (line, sizeof (line), "%-52s %10.1f %10.2f\n", name.c_str(), microseconds, microseconds / gliding->second);
            out << line;
        }
    }

    void printFootprint (std::ostream& out) const
    {
        char line[512];
        std::snprintf (line,
                       sizeof (line),
                       "\ncreating a processor, before prepareToPlay: first of the process %.1f ms and %.1f MiB "
                       "(%.1f MiB of it shared by every instance), each further one %.1f ms and %.1f MiB of its own; "
                       "prepareToPlay adds %.1f MiB\n",
                       footprint.firstMilliseconds,
                       footprint.firstMiB,
                       footprint.sharedMiB,
                       footprint.ownMilliseconds,
                       footprint.ownMiB,
                       footprint.preparedMiB);
        out << line;
    }

    // Returns the text between name and the next slash or the end, or an empty string if name is
    // absent. The name includes its colon: "block:" in "stockBlock/block:512/gliding:0" starts at
    // 11, the slash is at 20, leaving 3 characters, "512".
    static std::string argument (const std::string& key, const std::string& name)
    {
        const auto start = key.find (name);

        if (start == std::string::npos)
            return {};

        const auto end = key.find ('/', start);
        return key.substr (start + name.size(), end == std::string::npos ? std::string::npos : end - start - name.size());
    }

    // Nanoseconds per frame in results, microseconds in worstBlocks. Rows print in key order, not
    // in the order run.
    std::map<std::string, double> results, worstBlocks;
    std::map<std::string, InTurns> inTurns;
};

} // namespace

int main (int argc, char** argv)
{
    // The processor's news check must stay on this machine, and its settings
    // must not touch the user's folders.
    const auto settingsBase = juce::File::createTempFile ("zerfal-bench-settings");
    // createTempFile only picks an unused name; the folder has to be made here.
    settingsBase.createDirectory();
    // Set before the first processor exists; the final 1 replaces an inherited value. The preset
    // box benchmark builds its tree under this folder too.
    setenv ("VELTRASOND_SETTINGS_BASE", settingsBase.getFullPathName().toRawUTF8(), 1);
    setenv ("ZERFAL_SPHERES_NEWS_URL", "http://127.0.0.1:9/", 1);

    useNoProxy();

    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        SummaryReporter reporter;
        // An earlier processor would already have paid for the shared parts, and the first
        // instance would look too cheap.
        reporter.footprint = measureFootprint();
        // Has to precede RunSpecifiedBenchmarks, which runs only what is registered by then.
        registerWorstBlockBenchmarks();
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks (&reporter);
        benchmark::Shutdown();
    }

    // Outside the block, so the reporter and JUCE are gone before the folder is.
    settingsBase.deleteRecursively();
    return 0;
}
