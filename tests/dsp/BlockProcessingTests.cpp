/*
 * Drives a whole processor through processBlock with noise, silence or impulses, and checks both
 * the audio that comes out and the members behind it: filters, delay lines, followers, work
 * buffers and bypass state. The usual path is to build a prepared processor, set parameters by
 * their normalised value, and push a buffer through in blocks of a chosen length. State carries
 * over between runs on the same processor, so the order of the runs within a test matters. Where
 * exact equality is claimed, samples are compared bit for bit.
 */
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
// The layout has to be set before prepareToPlay, which sizes the buffers for the announced block
// length. The constructor has already loaded the init preset, so a parameter that a test leaves
// alone keeps the value from there.
std::unique_ptr<ZerfalSpheresProcessor> makeProcessor (int numInputs, int numOutputs, double sampleRate, int blockSize)
{
    auto processor = std::make_unique<ZerfalSpheresProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_TRUE (processor->setBusesLayout (layout));
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

juce::AudioBuffer<float> noise (int numChannels, int numSamples, unsigned seed, float level = 0.5f)
{
    return test::noise (numChannels, numSamples, seed, level);
}

// Runs the input through in blocks of the given length; returns the output.
juce::AudioBuffer<float> run (ZerfalSpheresProcessor& processor, const juce::AudioBuffer<float>& input, int blockLength)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += blockLength)
    {
        const auto length = std::min (blockLength, input.getNumSamples() - start);
        // The block refers to a stretch of output's own memory, so processing happens in place and
        // nothing is copied back. The last block may be shorter: 24000 samples in blocks of 512
        // end with one of 448.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, length);
        processor.processBlock (block, midi);
    }

    return output;
}

// Stricter than comparing with ==: +0 and -0 count as different. The length is taken from a, so b
// must hold at least as many samples.
bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    return std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) == 0;
}
} // namespace

TEST (BlockProcessing, BlocksLongerThanAnnouncedRunInSlices)
{
    struct Case
    {
        const char* name;
        int numInputs;
        int numOutputs;
        int oversizeLength;
    };

    for (const auto& c : { Case { "stereo", 2, 2, 1000 }, Case { "mono to stereo", 1, 2, 777 }, Case { "mono", 1, 1, 4096 } })
    {
        const int announced = 64;
        auto sliced = makeProcessor (c.numInputs, c.numOutputs, 48000.0, announced);
        auto reference = makeProcessor (c.numInputs, c.numOutputs, 48000.0, announced);
        // Taken after preparing, so that a later reallocation shows up as a changed address.
        const auto* workBefore = sliced->work[0].getReadPointer (0);
        const auto* dryBefore = sliced->dry.getReadPointer (0);

        // The channel count of a host buffer is the larger of inputs and outputs.
        const auto input = noise (std::max (c.numInputs, c.numOutputs), c.oversizeLength * 3, 1);
        const auto output = run (*sliced, input, c.oversizeLength);
        // The reference gets the same samples in blocks of the announced length. For 1000 samples
        // the long block splits into 15 slices of 64 and one of 40, so its next slice starts at
        // 1000 where the reference has a boundary at 1024. A match therefore also requires that
        // the result does not depend on where blocks begin.
        const auto expected = run (*reference, input, announced);

        for (int channel = 0; channel < c.numOutputs; ++channel)
            EXPECT_TRUE (sameBits (output, expected, channel)) << c.name << " channel " << channel;

        // No buffer grew on the audio thread.
        EXPECT_EQ (sliced->work[0].getNumSamples(), announced) << c.name;
        EXPECT_EQ (sliced->work[0].getReadPointer (0), workBefore) << c.name;
        EXPECT_EQ (sliced->dry.getReadPointer (0), dryBefore) << c.name;
    }
}

TEST (BlockProcessing, ABlockBeforePrepareToPlayPassesTheInputThrough)
{
    // Built directly and not through makeProcessor, which would prepare it; the constructor's
    // default layout is already stereo.
    ZerfalSpheresProcessor processor;
    const auto input = noise (2, 300, 7);
    const auto output = run (processor, input, 300);

    EXPECT_TRUE (sameBits (output, input, 0));
    EXPECT_TRUE (sameBits (output, input, 1));
}

TEST (BlockProcessing, ClipOptions)
{
    struct Case
    {
        const char* name;
        bool hardClip;
        bool softClip;
        float lowestPeak;
        float highestPeak;
    };

    // The quotient is about 1.0081, so the soft clipper may go slightly above 1.
    const auto softLimit = (float) (0.821226666969744 / 0.814642734961073);

    // Equal bounds of 1 demand that the hard clipper is reached and never exceeded. The "none"
    // case shows that the signal is hot enough, at 1.5 or more, for the other cases to have
    // something to clip.
    for (const auto& c : { Case { "hard", true, false, 1.0f, 1.0f },
                           Case { "both: hard wins", true, true, 1.0f, 1.0f },
                           Case { "soft", false, true, 0.99f, softLimit },
                           Case { "none", false, false, 1.5f, 1000.0f } })
    {
        auto processor = makeProcessor (2, 2, 48000.0, 256);
        processor->hardClip = c.hardClip;
        processor->softClip = c.softClip;
        processor->filterInput->setValue (1.0f);
        processor->delayEnable->setValue (0.0f);
        processor->filterQ->setValue (0.0f);

        const auto output = run (*processor, noise (2, 48000, 2, 1.0f), 256);
        // Only the second half second is measured, which leaves the first for the parameter
        // changes to settle.
        const auto peak = output.getMagnitude (0, 24000, 24000);
        EXPECT_GE (peak, c.lowestPeak) << c.name;
        EXPECT_LE (peak, c.highestPeak) << c.name;
    }
}

TEST (BlockProcessing, LevelsFallToZeroWhileFullyBypassed)
{
    auto processor = makeProcessor (2, 2, 48000.0, 512);
    run (*processor, noise (2, 24000, 3), 512);

    for (int i = 0; i < 5; ++i)
        EXPECT_GT (processor->followers[i].envelope[0], 1.0e-3) << i;

    // 0 is the bypassed position of this parameter. The noise that follows is still loud, so the
    // levels can only fall if the bypassed input does not feed the followers.
    processor->bypass->setValue (0.0f);
    const auto input = noise (2, 48000 * 4, 4);
    const auto output = run (*processor, input, 512);

    EXPECT_TRUE (processor->bypassCrossfade.fullyBypassed);
    // The comparison starts at sample 2048, well after the fade. The const_casts are there because
    // a referring AudioBuffer takes non-const pointers; the samples are only read.
    EXPECT_TRUE (sameBits (juce::AudioBuffer<float> (const_cast<float* const*> (output.getArrayOfReadPointers()), 2, 2048, 4096),
                           juce::AudioBuffer<float> (const_cast<float* const*> (input.getArrayOfReadPointers()), 2, 2048, 4096),
                           0));

    for (int i = 0; i < 5; ++i)
        EXPECT_LT (processor->followers[i].envelope[0], 1.0e-6) << i;
}

TEST (BlockProcessing, AnEmptyBlockCompletesAFinishedBypassFade)
{
    auto processor = makeProcessor (2, 2, 48000.0, 1024);
    processor->bypass->setValue (0.0f);
    // The 960-sample fade ends inside this block; only the next block notices.
    run (*processor, noise (2, 1000, 5), 1000);
    ASSERT_FALSE (processor->bypassCrossfade.fullyBypassed);

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    // A block of zero samples must still get as far as the check for a finished fade, so an early
    // return on empty input would break this.
    processor->processBlock (empty, midi);
    EXPECT_TRUE (processor->bypassCrossfade.fullyBypassed);
}

TEST (BlockProcessing, PreparingAgainReachesTheFiltersOnlyOnARateChange)
{
    auto processor = makeProcessor (2, 2, 48000.0, 512);
    run (*processor, noise (2, 48000, 6), 512);

    processor->filterCutoff->setValue (0.9f);
    // 100 samples start the cutoff ramp but do not finish it, so there is a running countdown for
    // prepareToPlay to keep or to end.
    run (*processor, noise (2, 100, 7), 100);
    const auto countdown = processor->filters[0].cutoffSmoother.countdown;
    const auto states = processor->filters[0].s1[0];
    ASSERT_GT (countdown, 0);

    // Same rate, new block length: the work buffers are resized while ramp and filter state go on
    // undisturbed.
    processor->prepareToPlay (48000.0, 128);
    EXPECT_EQ (processor->filters[0].cutoffSmoother.countdown, countdown);
    EXPECT_EQ (processor->filters[0].s1[0], states);
    EXPECT_EQ (processor->work[3].getNumSamples(), 128);

    // A new rate ends the ramp, yet the filter state s1 is still kept.
    processor->prepareToPlay (96000.0, 1024);
    EXPECT_EQ (processor->filters[0].sampleRate, 96000.0);
    EXPECT_FALSE (processor->filters[0].cutoffSmoother.isRamping());
    EXPECT_EQ (processor->filters[0].s1[0], states);
    EXPECT_EQ (processor->work[3].getNumSamples(), 1024);
}

TEST (BlockProcessing, NonFiniteInputResetsOnlyTheSpheresItReached)
{
    auto processor = makeProcessor (2, 2, 48000.0, 512);
    // At full value sphere 9 runs as well, which leaves signal in its filter and delay line. The
    // later 4/9 selects five spheres, so index 9 then sits idle with that content.
    processor->spheres->setValue (1.0f);
    run (*processor, noise (2, 4800, 8), 512);

    // Sphere 9 was never active and keeps what it holds.
    processor->spheres->setValue (4.0f / 9.0f);
    run (*processor, noise (2, 4800, 9), 512);

    auto poisoned = noise (2, 512, 10);
    // One bad sample in the right channel only; the checks below expect the left filter state to
    // be reset too.
    poisoned.setSample (1, 7, std::numeric_limits<float>::quiet_NaN());
    run (*processor, poisoned, 512);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (processor->filters[i].s1[0], 0.0f) << i;
        EXPECT_EQ (processor->filters[i].s2[1], 0.0f) << i;
        EXPECT_TRUE (processor->delayLines[i].isClear()) << i;
        EXPECT_TRUE (std::isfinite (processor->followers[i].envelope[1])) << i;
    }

    EXPECT_FALSE (processor->delayLines[9].isClear());
    EXPECT_NE (processor->filters[9].s1[0], 0.0f);

    const auto next = run (*processor, noise (2, 512, 11), 512);

    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE (std::isfinite (next.getSample (0, i)) && std::isfinite (next.getSample (1, i))) << i;
}

TEST (BlockProcessing, DelayOffLeavesTheFiltersOnly)
{
    for (const bool delayOn : { true, false })
    {
        auto processor = makeProcessor (2, 2, 48000.0, 512);
        processor->delayEnable->setValue (delayOn ? 1.0f : 0.0f);
        // Two seconds of silence let the delay switch settle and keep the levels at zero before
        // the impulse.
        juce::AudioBuffer<float> silence (2, 48000 * 2);
        silence.clear();
        run (*processor, silence, 512);

        juce::AudioBuffer<float> impulse (2, 512);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 0, 1.0f);
        const auto output = run (*processor, impulse, 512);

        // Undelayed, the band-passed impulse is there at once, and the levels follow it.
        EXPECT_EQ (output.getSample (0, 0) != 0.0f, ! delayOn);
        // With the delay on, the level must still be exactly zero after the whole block, so the
        // echo may not arrive within these 512 samples.
        EXPECT_EQ (processor->followers[0].envelope[0] > 0.0, ! delayOn);
    }
}

// A host may reset the plug-in and read its tail on any thread while the
// audio thread runs: the reset reaches the lines at the next block, the tail
// follows the settings the audio thread last applied.
TEST (BlockProcessing, HostResetsAndTailReadsBesideTheAudioThread)
{
    auto processor = makeProcessor (2, 2, 48000.0, 64);
    // Set before the thread starts, so that it does not change while processBlock runs.
    processor->clearReset = true;
    std::atomic<bool> running { true };

    std::thread audio ([&]
                       {
                           // The block is never refilled: each pass processes the output of the
                           // one before.
                           auto block = noise (2, 64, 12);
                           juce::MidiBuffer midi;

                           while (running)
                               processor->processBlock (block, midi); });

    for (int i = 0; i < 2000; ++i)
    {
        processor->reset();
        // Steps through 0, 0.5 and 1. Which of them the audio thread has applied is unknown at the
        // read below, so only the sign of the tail can be tested; a NaN fails the comparison as
        // well.
        processor->delayFeedback->setValue ((float) (i % 3) / 2.0f);
        // Finite without feedback, else infinite: never zero, never NaN.
        const auto tail = processor->getTailLengthSeconds();
        ASSERT_TRUE (tail > 0.0) << i << ": " << tail;
        std::this_thread::yield();
    }

    running = false;
    // From here on this thread calls processBlock itself, so the other one must have ended.
    audio.join();

    // Any reset still waiting is taken by the next block, which then starts from empty lines.
    processor->reset();
    auto block = noise (2, 64, 13);
    juce::MidiBuffer midi;
    // With the delay off, the block writes nothing into the lines. Otherwise its own noise would
    // make isClear false again right after the reset.
    processor->delayEnable->setValue (0.0f);
    processor->processBlock (block, midi);

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (processor->delayLines[i].isClear()) << i;
}
