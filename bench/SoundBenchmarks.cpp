// processBlock of the processor at 48 kHz, and the same ten band-pass filters
// into linear-interpolating feedback delays built from JUCE's stock classes.
// Reported per stereo frame and as the share of one core that real time costs.

#include "engine/processor/ZerfalSpheresProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;

juce::AudioBuffer<float> makeNoise (int numSamples)
{
    std::mt19937 random (1);
    std::uniform_real_distribution<float> distribution (-0.3f, 0.3f);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, distribution (random));

    return buffer;
}

void countFrames (benchmark::State& state, int blockSize)
{
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["frames"] = blockSize;
}

// After the usual table: nanoseconds per stereo frame, the share of one core
// that real time at 48 kHz costs, and the processor against the stock
// topology with the same block size and glide state.
class SummaryReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && ! isMedian))
                continue;

            const auto frames = run.counters.find ("frames");

            if (frames == run.counters.end())
                continue;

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

            if (key.rfind ("processorBlock/spheres:10/", 0) == 0)
            {
                const auto stock = results.find ("stockBlock/block:" + block + "/gliding:" + gliding);

                if (stock != results.end())
                {
                    char ratio[32];
                    std::snprintf (ratio, sizeof (ratio), "%.2f", nanoseconds / stock->second);
                    stockRatio = ratio;
                }
            }

            std::snprintf (line, sizeof (line), "%-52s %10.1f %8.3f %10s\n", key.c_str(), nanoseconds, nanoseconds * sampleRate * 1.0e-9 * 100.0, stockRatio.c_str());
            out << line;
        }
    }

private:
    static std::string argument (const std::string& key, const std::string& name)
    {
        const auto start = key.find (name);

        if (start == std::string::npos)
            return {};

        const auto end = key.find ('/', start);
        return key.substr (start + name.size(), end == std::string::npos ? std::string::npos : end - start - name.size());
    }

    std::map<std::string, double> results;
};

// Arguments: sphere count, block size, gliding (0 or 1).
void processorBlock (benchmark::State& state)
{
    const auto sphereCount = (int) state.range (0);
    const auto blockSize = (int) state.range (1);
    const auto gliding = state.range (2) != 0;

    ZerfalSpheresProcessor processor;
    processor.spheres->setValue ((float) (sphereCount - 1) / 9.0f);
    processor.delayTimeSpread->setValue (0.8f);
    processor.filterCutoffSpread->setValue (0.7f);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto input = makeNoise (blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    const auto runBlock = [&]
    {
        block.makeCopyOf (input, true);
        processor.processBlock (block, midi);
    };

    // Let the glides of prepare end, so steady means steady.
    for (int i = 0; i < (int) sampleRate * 2 / blockSize; ++i)
        runBlock();

    int count = 0;

    for (auto _ : state)
    {
        if (gliding)
        {
            // New cutoff and delay targets every block keep every filter and delay
            // gliding: the synced time swaps between "1/4T" and "1/4".
            const auto swing = (count++ & 1) != 0;
            processor.filterCutoff->setValue (swing ? 0.55f : 0.45f);
            processor.delayTime->setValue (swing ? 0.45f : 0.3f);
        }

        runBlock();
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    countFrames (state, blockSize);
}

// The same topology from juce::dsp: band-pass state-variable filter into a
// linear-interpolating delay line with feedback, ten in parallel, summed.
void stockBlock (benchmark::State& state)
{
    constexpr int sphereCount = 10;
    const auto blockSize = (int) state.range (0);
    const auto gliding = state.range (1) != 0;

    juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };
    std::vector<juce::dsp::StateVariableTPTFilter<float>> filters (sphereCount);
    std::vector<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>> lines;

    for (int i = 0; i < sphereCount; ++i)
    {
        filters[(size_t) i].setType (juce::dsp::StateVariableTPTFilterType::bandpass);
        filters[(size_t) i].prepare (spec);
        filters[(size_t) i].setCutoffFrequency (300.0f + 700.0f * (float) i);
        filters[(size_t) i].setResonance (1.0f);
        lines.emplace_back (1 << 20);
        lines.back().prepare (spec);
        lines.back().setDelay (12000.0f + 1000.0f * (float) i);
    }

    const auto input = makeNoise (blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    float lastOutput[sphereCount][2] = {};
    float delayNow = 12000.0f;

    for (auto _ : state)
    {
        block.makeCopyOf (input, true);
        auto* const left = block.getWritePointer (0);
        auto* const right = block.getWritePointer (1);

        for (int k = 0; k < blockSize; ++k)
        {
            float sum[2] = {};
            const float in[2] = { left[k], right[k] };

            for (int i = 0; i < sphereCount; ++i)
            {
                auto& filter = filters[(size_t) i];
                auto& line = lines[(size_t) i];

                if (gliding)
                {
                    filter.setCutoffFrequency (300.0f + 700.0f * (float) i + delayNow * 0.001f);
                    line.setDelay (delayNow + 1000.0f * (float) i);
                }

                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto filtered = filter.processSample (channel, in[channel]);
                    line.pushSample (channel, filtered + 0.5f * lastOutput[i][channel]);
                    lastOutput[i][channel] = line.popSample (channel);
                    sum[channel] += lastOutput[i][channel];
                }
            }

            left[k] = sum[0];
            right[k] = sum[1];

            if (gliding)
                delayNow = delayNow < 20000.0f ? delayNow + 0.25f : 12000.0f;
        }

        benchmark::DoNotOptimize (left);
    }

    countFrames (state, blockSize);
}

// One sphere's building blocks over a block of 512 steady frames.
void filterBlock (benchmark::State& state)
{
    StateVariableFilter filter;
    filter.mode = StateVariableFilter::BandPass;
    filter.prepare (sampleRate);
    filter.setCutoff (1000.0f);
    filter.setResonance (0.5f);
    auto block = makeNoise (512);
    filter.process (block.getWritePointer (0), block.getWritePointer (1), 512);

    for (auto _ : state)
    {
        filter.process (block.getWritePointer (0), block.getWritePointer (1), 512);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    countFrames (state, 512);
}

void delayBlock (benchmark::State& state)
{
    auto line = std::make_unique<TempoDelayLine>();
    line->prepare (sampleRate);
    line->feedbackSmoother.snapToTarget (0.5f);
    line->delaySmoother.snapToTarget (12345.5f);
    auto block = makeNoise (512);

    for (auto _ : state)
    {
        auto* const left = block.getWritePointer (0);
        auto* const right = block.getWritePointer (1);

        line->process (left, right, 512);

        benchmark::DoNotOptimize (left);
    }

    countFrames (state, 512);
}

void followerBlock (benchmark::State& state)
{
    EnvelopeFollower follower;
    follower.prepare ((int) sampleRate, 500.0, 500.0, 1.0);
    const auto block = makeNoise (512);

    for (auto _ : state)
    {
        follower.process (512, block.getArrayOfReadPointers());
        benchmark::DoNotOptimize (follower.envelope[0]);
    }

    countFrames (state, 512);
}
} // namespace

BENCHMARK (filterBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (delayBlock)->Unit (benchmark::kMicrosecond);
BENCHMARK (followerBlock)->Unit (benchmark::kMicrosecond);

BENCHMARK (processorBlock)
    ->ArgNames ({ "spheres", "block", "gliding" })
    ->ArgsProduct ({ { 1, 5, 10 }, { 64, 512 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (stockBlock)
    ->ArgNames ({ "block", "gliding" })
    ->ArgsProduct ({ { 64, 512 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The processor's news check must stay on this machine, and its settings
    // must not touch the user's folders.
    const auto settingsBase = juce::File::createTempFile ("zerfal-bench-settings");
    settingsBase.createDirectory();
    setenv ("VELTRASOND_SETTINGS_BASE", settingsBase.getFullPathName().toRawUTF8(), 1);
    setenv ("ZERFAL_SPHERES_NEWS_URL", "http://127.0.0.1:9/", 1);

    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        benchmark::Initialize (&argc, argv);
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks (&reporter);
        benchmark::Shutdown();
    }

    settingsBase.deleteRecursively();
    return 0;
}
