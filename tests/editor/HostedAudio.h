#pragma once

#include "tools/host/HostedPlugin.h"

#include <atomic>
#include <thread>

namespace test
{
/** Audio running through a hosted plug-in on a thread of its own, as a host's
        audio callback does, a few times faster than real time: stereo white
        noise at an amplitude the test may change at any moment. */
class HostedAudio
{
public:
    HostedAudio (HostedPlugin& pluginToRun, int blockSize = 512)
        : plugin (pluginToRun),
          block (2, blockSize),
          thread ([this]
                  { run(); })
    {
    }

    ~HostedAudio()
    {
        running = false;
        thread.join();
    }

    /** Counts blocks processed, so a test can wait for the audio to catch up. */
    int getBlocksProcessed() const noexcept { return blocksProcessed.load(); }

    std::atomic<float> amplitude { 0.0f };

private:
    void run()
    {
        juce::Random random (1);

        while (running)
        {
            const auto level = amplitude.load();

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (channel, i, level * (2.0f * random.nextFloat() - 1.0f));

            plugin.processBlock (block);
            ++blocksProcessed;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    HostedPlugin& plugin;
    juce::AudioBuffer<float> block;
    std::atomic<bool> running { true };
    std::atomic<int> blocksProcessed { 0 };
    std::thread thread;
};
} // namespace test
