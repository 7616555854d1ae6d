// processBlock of the processor at 48 kHz, and the same ten band-pass filters
// into linear-interpolating feedback delays built from JUCE's stock classes,
// each on its own and the two in turns. Reported per stereo frame; the summary
// compares the processor with the stock case.

#include "bench/BenchSettings.h"
#include "engine/processor/ZerfalSpheresProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
using bench::sampleRate;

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

// The processor as a host runs it at 48 kHz, its glides of prepare ended.
// Gliding, new cutoff and delay targets every block keep every filter and
// delay gliding: the synced time swaps between "1/4T" and "1/4".
class ProcessorRun
{
public:
    ProcessorRun (int sphereCount, int size, bool glide)
        : blockSize (size), gliding (glide), input (makeNoise (size)), block (2, size)
    {
        processor.spheres->setValue ((float) (sphereCount - 1) / 9.0f);
        processor.delayTimeSpread->setValue (0.8f);
        processor.filterCutoffSpread->setValue (0.7f);
        processor.prepareToPlay (sampleRate, blockSize);

        // Let the glides of prepare end, so steady means steady.
        for (int i = 0; i < (int) sampleRate * 2 / blockSize; ++i)
            process();
    }

    void runBlock()
    {
        if (gliding)
        {
            const auto swing = (count++ & 1) != 0;
            processor.filterCutoff->setValue (swing ? 0.55f : 0.45f);
            processor.delayTime->setValue (swing ? 0.45f : 0.3f);
        }

        process();
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const int blockSize;

private:
    void process()
    {
        block.makeCopyOf (input, true);
        processor.processBlock (block, midi);
    }

    const bool gliding;
    ZerfalSpheresProcessor processor;
    const juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    int count = 0;
};

// The same topology from juce::dsp: band-pass state-variable filter into a
// linear-interpolating delay line with feedback, ten in parallel, summed.
// Gliding, every filter's cutoff and every line's delay move every frame.
class StockRun
{
public:
    static constexpr int sphereCount = 10;

    StockRun (int size, bool glide)
        : blockSize (size), gliding (glide), input (makeNoise (size)), block (2, size), filters ((size_t) sphereCount)
    {
        const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 2 };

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
    }

    void runBlock()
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

    const int blockSize;

private:
    const bool gliding;
    const juce::AudioBuffer<float> input;
    juce::AudioBuffer<float> block;
    std::vector<juce::dsp::StateVariableTPTFilter<float>> filters;
    std::vector<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear>> lines;
    float lastOutput[sphereCount][2] = {};
    float delayNow = 12000.0f;
};

// Arguments: sphere count, block size, gliding (0 or 1).
void processorBlock (benchmark::State& state)
{
    ProcessorRun run ((int) state.range (0), (int) state.range (1), state.range (2) != 0);

    for (auto _ : state)
        run.runBlock();

    countFrames (state, run.blockSize);
}

// Arguments: block size, gliding (0 or 1).
void stockBlock (benchmark::State& state)
{
    StockRun run ((int) state.range (0), state.range (1) != 0);

    for (auto _ : state)
        run.runBlock();

    countFrames (state, run.blockSize);
}

template <typename Run>
double nanosecondsPerFrame (Run& run, int numBlocks)
{
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < numBlocks; ++i)
        run.runBlock();

    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / (double) (numBlocks * run.blockSize);
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

// Ten spheres and the stock case in turns, so that both meet the same load on
// a shared machine: each turn of both gives one ratio, and the counters are
// medians over the turns.
// Arguments: block size, gliding (0 or 1).
void processorAgainstStock (benchmark::State& state)
{
    constexpr int framesPerTurn = 32768;
    const auto blockSize = (int) state.range (0);
    const auto gliding = state.range (1) != 0;
    const auto blocksPerTurn = framesPerTurn / blockSize;
    ProcessorRun processor (StockRun::sphereCount, blockSize, gliding);
    StockRun stock (blockSize, gliding);
    std::vector<double> processorTimes, stockTimes, ratios;

    for (auto _ : state)
    {
        processorTimes.push_back (nanosecondsPerFrame (processor, blocksPerTurn));
        stockTimes.push_back (nanosecondsPerFrame (stock, blocksPerTurn));
        ratios.push_back (processorTimes.back() / stockTimes.back());
    }

    state.counters["processor_ns"] = median (processorTimes);
    state.counters["stock_ns"] = median (stockTimes);
    state.counters["x_stock"] = median (ratios);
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

BENCHMARK (processorAgainstStock)
    ->ArgNames ({ "block", "gliding" })
    ->ArgsProduct ({ { 64, 512 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond);
