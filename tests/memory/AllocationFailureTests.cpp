// A host that cannot give the plug-in its memory: prepareToPlay throws
// nothing, every block passes its input through untouched, and the next
// prepareToPlay that finds the memory brings the effect back.

#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/memory/FailingAllocator.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr double sampleRate = 48000.0;

// A delay ring is 8 MiB; the block buffers of an ordinary block are a few KiB.
constexpr size_t refusedFrom = 1 << 20;

// At the defaults the first echo, a synced quarter, comes 24000 samples after its input.
constexpr int firstEcho = 24000;

bool sameBits (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    return a.getNumSamples() == b.getNumSamples()
           && std::memcmp (a.getReadPointer (channelA), b.getReadPointer (channelB), sizeof (float) * (size_t) a.getNumSamples()) == 0;
}

double energyFrom (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    double sum = 0.0;

    for (int i = start; i < buffer.getNumSamples(); ++i)
        sum += (double) buffer.getSample (channel, i) * (double) buffer.getSample (channel, i);

    return sum;
}

juce::AudioBuffer<float> impulseThenSilence (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();

    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample (channel, 0, 0.5f);

    return buffer;
}

// Runs the whole buffer through in blocks of the given length.
void runInBlocks (ZerfalSpheresProcessor& processor, juce::AudioBuffer<float>& buffer, int blockLength)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockLength)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, std::min (blockLength, buffer.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
}
} // namespace

TEST (AllocationFailure, ProcessorPassesItsInputThroughUntilAPrepareFindsTheMemory)
{
    struct Case
    {
        const char* name;
        int numInputs;
        int numOutputs;
        int blockSize;
        int grantedFirst;
    };

    // With a block of 2^18 samples each block buffer is 2 MiB as well: the
    // fourth of them fails, then every ring.
    for (const auto& c : { Case { "every ring", 2, 2, 512, 0 },
                           Case { "the last three rings", 2, 2, 512, 7 },
                           Case { "the block buffers and the rings", 2, 2, 1 << 18, 3 },
                           Case { "every ring, mono to stereo", 1, 2, 512, 0 },
                           Case { "every ring, mono", 1, 1, 512, 0 } })
    {
        ZerfalSpheresProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.numInputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.numOutputs));
        ASSERT_TRUE (processor.setBusesLayout (layout)) << c.name;

        {
            const test::ScopedAllocationFailure failure (refusedFrom, c.grantedFirst);
            EXPECT_NO_THROW (processor.prepareToPlay (sampleRate, c.blockSize)) << c.name;
            EXPECT_GT (failure.getRefusals(), 0) << c.name;
        }

        EXPECT_FALSE (processor.isReadyToProcess()) << c.name;

        // Blocks as long as announced, shorter, longer and empty, with
        // parameter changes between them: each comes back as it went in.
        const auto channels = std::max (c.numInputs, c.numOutputs);
        unsigned seed = 1;

        for (const auto length : { c.blockSize, 100, 2 * c.blockSize + 1, 0, c.blockSize })
        {
            processor.spheres->setValue ((float) (seed % 10) / 9.0f);
            processor.delayStereo->setValue ((float) (seed % 2));
            const auto input = test::noise (channels, length, seed++, 0.5f);
            auto block = input;
            juce::MidiBuffer midi;
            processor.processBlock (block, midi);

            for (int channel = 0; channel < c.numOutputs; ++channel)
                EXPECT_TRUE (sameBits (block, channel, input, std::min (channel, c.numInputs - 1))) << c.name << ", " << length << " samples, channel " << channel;
        }

        // The memory is back: so is the effect, echoes included.
        processor.spheres->setValue (4.0f / 9.0f);
        processor.delayStereo->setValue (0.0f);
        processor.prepareToPlay (sampleRate, c.blockSize);
        ASSERT_TRUE (processor.isReadyToProcess()) << c.name;

        auto output = impulseThenSilence (channels, firstEcho + 4000);
        runInBlocks (processor, output, std::min (c.blockSize, 4096));

        for (int channel = 0; channel < c.numOutputs; ++channel)
            EXPECT_GT (energyFrom (output, channel, firstEcho - 100), 1.0e-6) << c.name << ", channel " << channel;
    }
}

// Through JUCE's VST3 hosting, as a host meets it: no exception reaches the
// host when the memory is not there, and the plug-in's output is its input.
TEST (AllocationFailure, HostedPluginSurvivesAPrepareWithoutTheMemory)
{
    auto plugin = test::loadPlugin (sampleRate, 512);
    ASSERT_NE (plugin, nullptr);

    {
        const test::ScopedAllocationFailure failure (refusedFrom);
        EXPECT_NO_THROW (plugin->prepare (sampleRate, 512));
        EXPECT_GT (failure.getRefusals(), 0);
    }

    const auto input = test::noise (2, 8192, 3, 0.5f);
    const auto passed = plugin->render (input, 512);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_TRUE (sameBits (passed, channel, input, channel)) << channel;

    plugin->getInstance().releaseResources();
    plugin->prepare (sampleRate, 512);
    const auto echoed = plugin->render (impulseThenSilence (2, firstEcho + 4000), 512);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_GT (energyFrom (echoed, channel, firstEcho - 100), 1.0e-6) << channel;
}
