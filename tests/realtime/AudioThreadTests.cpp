// The audio thread after prepareToPlay: no heap call and no page fault in any
// block, whatever the host does between and inside blocks.

#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/realtime/HeapCallCounter.h"
#include "tools/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocksPerScenario = 400;

struct Cost
{
    int64_t heapCalls = 0;
    long pageFaults = 0;
};

long pageFaultsOfThisThread()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A long-lived thread that runs one job at a time and reports what the job
// cost on it, as a host's audio thread runs its callbacks.
class AudioThread
{
public:
    AudioThread()
        : thread ([this]
                  { loop(); })
    {
    }

    ~AudioThread()
    {
        {
            const std::lock_guard lock (mutex);
            quit = true;
        }

        wake.notify_all();
        thread.join();
    }

    Cost run (std::function<void()> newJob)
    {
        std::unique_lock lock (mutex);
        job = std::move (newJob);
        done = false;
        wake.notify_all();
        wake.wait (lock, [this]
                   { return done; });
        return cost;
    }

private:
    void loop()
    {
        // A host's audio thread has long used its stack.
        volatile char stack[512 * 1024];

        for (size_t i = 0; i < sizeof (stack); i += 4096)
            stack[i] = 0;

        std::unique_lock lock (mutex);

        for (;;)
        {
            wake.wait (lock, [this]
                       { return quit || (job && ! done); });

            if (quit)
                return;

            const auto faultsBefore = pageFaultsOfThisThread();
            int64_t heapCalls;

            {
                const test::ScopedHeapCallCount heap;
                job();
                heapCalls = heap.getCount();
            }

            cost = { heapCalls, pageFaultsOfThisThread() - faultsBefore };
            job = nullptr;
            done = true;
            wake.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool done = true, quit = false;
    Cost cost;
    std::thread thread;
};

// What a host holds for one instance: the play head and its block buffers.
struct Host
{
    Host (int numInputs, int numOutputs)
        : processor (std::make_unique<ZerfalSpheresProcessor>()),
          channels (std::max (numInputs, numOutputs)),
          block (channels, blockSize),
          oversize (channels, blockSize * 4 + 17),
          noise (channels, blockSize * 4 + 17)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
        EXPECT_TRUE (processor->setBusesLayout (layout));

        std::mt19937 random (7);
        std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (channel, i, distribution (random));

        processor->setPlayHead (&playHead);
        playHead.sampleRate = sampleRate;
    }

    // One host callback on a block of fresh input.
    void process (juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < channels; ++channel)
            buffer.copyFrom (channel, 0, noise, channel, 0, buffer.getNumSamples());

        processor->processBlock (buffer, midi);
        playHead.timeInSamples += buffer.getNumSamples();
    }

    void process() { process (block); }

    std::unique_ptr<ZerfalSpheresProcessor> processor;
    FixedPlayHead playHead;
    int channels;
    juce::AudioBuffer<float> block, oversize, noise;
    juce::MidiBuffer midi;
};

struct Scenario
{
    const char* name;
    int numInputs, numOutputs;
    std::function<void (Host&)> configure; // on the message thread, before prepareToPlay
    std::function<void (Host&, int blockIndex)> eachBlock; // on the audio thread
};

void processOnly (Host& host, int)
{
    host.process();
}

void noOptions (Host&) {}

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all {
        { "steady", 2, 2, noOptions, processOnly },
        { "host automation on every parameter", 2, 2, noOptions, [] (Host& host, int index)
          {
              const auto& parameters = host.processor->getParameters();

              for (int p = 0; p < parameters.size(); ++p)
                  parameters[p]->setValue ((float) ((index * 7 + p * 3) % 11) / 10.0f);

              host.process();
          } },
        { "sync toggles", 2, 2, noOptions, [] (Host& host, int index)
          {
              if (index % 8 == 0)
                  host.processor->delaySync->setValue ((index / 8) % 2 == 0 ? 0.0f : 1.0f);

              host.process();
          } },
        { "tempo changes", 2, 2, noOptions, [] (Host& host, int index)
          {
              host.playHead.bpm = 60.0 + (double) (index % 37) * 5.0;
              host.process();
          } },
        { "transport start with clearing on", 2, 2, [] (Host& host)
          { host.processor->clearStart = true; },
          [] (Host& host, int index)
          {
              host.playHead.playing = index % 10 >= 3;
              host.process();
          } },
        { "non-finite input", 2, 2, noOptions, [] (Host& host, int index)
          {
              for (int channel = 0; channel < host.channels; ++channel)
                  host.block.copyFrom (channel, 0, host.noise, channel, 0, blockSize);

              if (index % 5 == 0)
              {
                  host.block.setSample (0, index % blockSize, std::numeric_limits<float>::quiet_NaN());
                  host.block.setSample (1, (index * 3) % blockSize, std::numeric_limits<float>::infinity());
              }

              host.processor->processBlock (host.block, host.midi);
          } },
        { "Bypass Button clearing", 2, 2, [] (Host& host)
          {
              host.processor->clearBypass = true;
              host.processor->delayEnable->setValue (0.0f); },
          [] (Host& host, int index)
          {
              // Every change reruns the mapping, which clears all ten lines.
              host.processor->filterCutoff->setValue ((float) (index % 2) * 0.1f + 0.4f);
              host.process();
          } },
        { "bypass fade", 2, 2, noOptions, [] (Host& host, int index)
          {
              if (index % 100 == 0)
                  host.processor->bypass->setValue ((index / 100) % 2 == 0 ? 0.0f : 1.0f);

              host.process();
          } },
        { "mono in to stereo out", 1, 2, noOptions, processOnly },
        { "oversize block", 2, 2, noOptions, [] (Host& host, int)
          { host.process (host.oversize); } },
    };

    return all;
}

Cost runScenario (AudioThread& audioThread, const Scenario& scenario)
{
    Host host (scenario.numInputs, scenario.numOutputs);
    host.processor->spheres->setValue (1.0f);
    scenario.configure (host);
    host.processor->prepareToPlay (sampleRate, blockSize);

    return audioThread.run ([&]
                            {
                                for (int index = 0; index < blocksPerScenario; ++index)
                                    scenario.eachBlock (host, index); });
}
} // namespace

TEST (AudioThread, NoHeapCallAndNoPageFaultAfterPrepare)
{
    AudioThread audioThread;

    // The first run of each path faults the program's own code in: that pass
    // counts heap calls only. The second pass starts from fresh instances
    // whose memory only prepareToPlay has touched.
    for (const bool countFaults : { false, true })
    {
        for (const auto& scenario : scenarios())
        {
            const auto cost = runScenario (audioThread, scenario);
            EXPECT_EQ (cost.heapCalls, 0) << scenario.name;

            if (countFaults)
            {
                EXPECT_EQ (cost.pageFaults, 0) << scenario.name;
            }
        }
    }
}
