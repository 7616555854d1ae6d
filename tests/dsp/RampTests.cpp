/*
 * Holds LinearSmoother and BypassCrossfade to exact sample values by running them beside plain
 * reference loops. ReferenceRamp repeats the smoother's float additions in the same order.
 * ReferenceFade keeps four gains of its own, which a test must set by hand at the point where it
 * calls setBypassed(). Blocks supplies wet and dry test signals that run on from block to block,
 * and processBlock() sends the same block through both sides and compares them. Because equal
 * floats are demanded, rearranging the arithmetic on one side alone can break the tests.
 */
#include "engine/dsp/BypassCrossfade.h"
#include "engine/dsp/LinearSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
//==============================================================================
// LinearSmoother

// The ramp written out step by step, to hold the smoother to the same floats.
struct ReferenceRamp
{
    float current, target, step;
    int steps;

    // numSteps must be above zero because it divides the distance.
    ReferenceRamp (float from, float to, int numSteps)
        : current (from), target (to), step ((to - from) / (float) numSteps), steps (numSteps) {}

    float next()
    {
        // The last step assigns the target instead of adding to current, so rounding gathered on
        // the way is dropped. With three steps there are two additions and then the assignment;
        // later calls keep returning the target.
        if (steps > 0 && --steps > 0)
            current += step;
        else
            current = target;

        return current;
    }
};

TEST (LinearSmoother, StartsIdleAtOneHundredthWithTenMillisecondsAt44100)
{
    const LinearSmoother smoother;

    EXPECT_EQ (smoother.sampleRate, 44100.0);
    EXPECT_EQ (smoother.current, 0.01f);
    EXPECT_EQ (smoother.target, 0.01f);
    EXPECT_EQ (smoother.step, 0.0f);
    // An idle smoother is marked by -1 rather than 0, and reset() and snapToTarget() are held to
    // the same mark below.
    EXPECT_EQ (smoother.countdown, -1);
    EXPECT_EQ (smoother.stepsToTarget, 441);
    EXPECT_FALSE (smoother.isRamping());
}

struct LandingCase
{
    float target;
    double sampleRate;
    // The length expected from a ramp time of 0.01 seconds, such as 480 steps at 48000 Hz.
    int expectedSteps;
};

// The empty class only ties the test to its parameter type.
class LinearSmootherLanding : public testing::TestWithParam<LandingCase>
{
};

TEST_P (LinearSmootherLanding, FollowsTheStepsAndLandsExactlyOnTheLastOne)
{
    const auto [target, sampleRate, expectedSteps] = GetParam();

    LinearSmoother smoother;
    smoother.reset (sampleRate, 0.01);
    ASSERT_EQ (smoother.stepsToTarget, expectedSteps);

    smoother.setTarget (target);
    // The reference starts at 0.01 because that is the smoother's value after construction, and
    // reset() leaves it there.
    ReferenceRamp reference (0.01f, target, expectedSteps);

    // Stops one call early: up to here the ramp must still be running, and the next call has to
    // land on the exact target.
    for (int call = 1; call < expectedSteps; ++call)
    {
        ASSERT_EQ (smoother.next(), reference.next()) << "call " << call;
        ASSERT_TRUE (smoother.isRamping()) << "call " << call;
    }

    EXPECT_EQ (smoother.next(), target);
    EXPECT_FALSE (smoother.isRamping());

    for (int call = 0; call < 100; ++call)
        EXPECT_EQ (smoother.next(), target);

    EXPECT_EQ (smoother.getCurrent(), target);
}

// The targets lie above and below the starting value of 0.01. The large one needs big steps whose
// additions round, so it would show a ramp that lands by adding instead of assigning.
INSTANTIATE_TEST_SUITE_P (Targets,
                          LinearSmootherLanding,
                          testing::Values (LandingCase { 0.7f, 44100.0, 441 },
                                           LandingCase { -3.25f, 44100.0, 441 },
                                           LandingCase { 12345.678f, 44100.0, 441 },
                                           LandingCase { 1.0e-7f, 44100.0, 441 },
                                           LandingCase { 0.3f, 48000.0, 480 },
                                           LandingCase { 0.9f, 96000.0, 960 }));

TEST (LinearSmoother, TheSameTargetAgainLetsTheRampRunOn)
{
    LinearSmoother smoother;
    smoother.setTarget (0.7f);

    for (int call = 0; call < 100; ++call)
        smoother.next();

    const auto step = smoother.step;
    smoother.setTarget (0.7f);

    // 441 steps minus the 100 already made. Had the repeated target restarted the ramp, the
    // countdown would be back at 441.
    EXPECT_EQ (smoother.countdown, 341);
    EXPECT_EQ (smoother.step, step);

    // 340 of the remaining 341 steps, so the ramp is still running and the next call is the one
    // that lands.
    for (int call = 0; call < 340; ++call)
        smoother.next();

    EXPECT_TRUE (smoother.isRamping());
    EXPECT_EQ (smoother.next(), 0.7f);
    EXPECT_FALSE (smoother.isRamping());
}

TEST (LinearSmoother, ADifferentTargetRestartsFromTheValueReachedOverTheFullLength)
{
    LinearSmoother smoother;
    smoother.setTarget (0.7f);

    for (int call = 0; call < 100; ++call)
        smoother.next();

    // After 100 of 441 steps from 0.01 towards 0.7 this is about 0.166. The new ramp must start
    // here without a jump and again take the full 441 steps, however short the distance has
    // become.
    const auto reached = smoother.getCurrent();
    smoother.setTarget (0.2f);

    EXPECT_EQ (smoother.countdown, 441);
    EXPECT_EQ (smoother.step, (0.2f - reached) / 441.0f);
    EXPECT_EQ (smoother.getCurrent(), reached);

    ReferenceRamp reference (reached, 0.2f, 441);

    for (int call = 1; call < 441; ++call)
        ASSERT_EQ (smoother.next(), reference.next()) << "call " << call;

    EXPECT_EQ (smoother.next(), 0.2f);
    EXPECT_FALSE (smoother.isRamping());
}

// NaN is unequal to everything, itself included, so a comparison of the old and new target finds a
// change even when the same NaN is set twice, and the ramp starts over.
TEST (LinearSmoother, ANaNTargetAlwaysCountsAsAChange)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    LinearSmoother smoother;
    smoother.setTarget (nan);
    EXPECT_EQ (smoother.countdown, 441);

    // Adding the NaN step makes the current value NaN too. Further additions cannot bring it back,
    // so only the assignment on the last step of a later ramp does.
    smoother.next();
    smoother.setTarget (nan);
    EXPECT_EQ (smoother.countdown, 441);

    // The last step still lands on a new target, whatever the steps gathered.
    smoother.setTarget (0.5f);

    for (int call = 0; call < 441; ++call)
        smoother.next();

    EXPECT_EQ (smoother.getCurrent(), 0.5f);
}

TEST (LinearSmoother, ZeroLengthRampsJumpToEveryTarget)
{
    // These rates give 0.99, 0.5 and 0 steps for 0.01 seconds, which all truncate to 0. With no
    // step to divide the distance by, setTarget() must take the new value at once.
    for (const auto sampleRate : { 99.0, 50.0, 0.0 })
    {
        LinearSmoother smoother;
        smoother.reset (sampleRate, 0.01);
        ASSERT_EQ (smoother.stepsToTarget, 0);

        for (const auto target : { 0.5f, -2.0f, 3.0f })
        {
            smoother.setTarget (target);
            EXPECT_EQ (smoother.getCurrent(), target);
            EXPECT_FALSE (smoother.isRamping());
            EXPECT_EQ (smoother.next(), target);
        }
    }
}

TEST (LinearSmoother, ResetEndsTheRampAtItsTargetAndKeepsTheStep)
{
    LinearSmoother smoother;
    smoother.setTarget (0.7f);

    for (int call = 0; call < 10; ++call)
        smoother.next();

    const auto step = smoother.step;
    // The reset comes after 10 of 441 steps. It goes straight to the target instead of finishing
    // the ramp or falling back to the start.
    smoother.reset (48000.0, 0.01);

    EXPECT_EQ (smoother.sampleRate, 48000.0);
    EXPECT_EQ (smoother.stepsToTarget, 480);
    EXPECT_EQ (smoother.countdown, -1);
    // The old step stays stored but has no effect while the smoother is idle; a new target
    // replaces it.
    EXPECT_EQ (smoother.step, step);
    EXPECT_EQ (smoother.getCurrent(), 0.7f);
    EXPECT_EQ (smoother.next(), 0.7f);
}

struct LengthCase
{
    // rampSeconds is a double, so a float constant passed to it keeps its single-precision
    // rounding error.
    double sampleRate, rampSeconds;
    int expectedSteps;
};

class LinearSmootherLength : public testing::TestWithParam<LengthCase>
{
};

TEST_P (LinearSmootherLength, ResetTruncatesTheProductOfRateAndTime)
{
    const auto [sampleRate, rampSeconds, expectedSteps] = GetParam();

    LinearSmoother smoother;
    smoother.reset (sampleRate, rampSeconds);

    // The product is truncated, not rounded: 0.01f is slightly below 0.01, so 44100 times it is
    // 440.99999 and gives 440. 0.707f lies slightly above 0.707, so 48000 times it still gives
    // 33936.
    EXPECT_EQ (smoother.stepsToTarget, expectedSteps);
}

// The single-precision constants widened to double lose a step against the exact ones.
INSTANTIATE_TEST_SUITE_P (Owners,
                          LinearSmootherLength,
                          testing::Values (LengthCase { 44100.0, 0.01, 441 },
                                           LengthCase { 48000.0, 0.01, 480 },
                                           LengthCase { 44100.0, (double) 0.01f, 440 },
                                           LengthCase { 48000.0, (double) 0.01f, 479 },
                                           LengthCase { 44100.0, (double) 0.707f, 31178 },
                                           LengthCase { 48000.0, (double) 0.707f, 33936 },
                                           LengthCase { 44100.0, 0.001, 44 },
                                           LengthCase { 96000.0, 0.001, 96 }));

TEST (LinearSmoother, SnapToTargetEndsAnyRampAtTheNewValue)
{
    LinearSmoother smoother;
    smoother.setTarget (0.7f);
    smoother.next();

    smoother.snapToTarget (0.3f);
    EXPECT_EQ (smoother.target, 0.3f);
    EXPECT_EQ (smoother.getCurrent(), 0.3f);
    EXPECT_EQ (smoother.countdown, -1);
    EXPECT_EQ (smoother.next(), 0.3f);

    // Snapping to the target already set also ends its ramp.
    smoother.setTarget (0.9f);
    smoother.next();
    // This is where snapping differs from setTarget(), which lets a ramp to the same target run
    // on.
    smoother.snapToTarget (0.9f);
    EXPECT_EQ (smoother.getCurrent(), 0.9f);
    EXPECT_FALSE (smoother.isRamping());
}

//==============================================================================
// BypassCrossfade

constexpr int numChannels = 2;

// The wet signal stays between 0.25 and 0.75 and the dry one between -0.875 and -0.625, so a
// swapped or missing part cannot pass unnoticed. The channel shifts the phase, which shows
// mixed-up channels as well.
float wetSignal (int channel, int64_t sample) { return 0.5f + 0.25f * std::sin (0.01f * (float) sample + (float) channel); }
float drySignal (int channel, int64_t sample) { return -0.75f + 0.125f * std::cos (0.03f * (float) sample - (float) channel); }

// The four gain ramps written out sample by sample.
struct ReferenceFade
{
    // The gain change per sample, for example 1/960 for 20 ms at 48000 Hz.
    float step;
    // These values describe a finished fade in the active state: wet fully in, dry fully out.
    // Starting a fade means setting the two gains of the new direction to their starting values.
    float wetIn = 1.0f, dryIn = 1.0f, wetOut = 0.0f, dryOut = 0.0f;
    bool bypassed = false;

    // The gain is used first and lowered afterwards, so the first sample of a fade gets the full
    // gain. The clamp comes before the use because the last subtraction may have gone below zero.
    static void fadeOut (float& gain, float& sample, float step)
    {
        gain = std::max (gain, 0.0f);
        sample *= gain;
        gain -= step;
    }

    // Also uses the gain before changing it, so the first sample is multiplied by 0. From 1
    // upwards the sample is left untouched, which keeps a gain that has overshot from amplifying
    // it.
    static void fadeIn (float& gain, float& sample, float step)
    {
        if (gain < 1.0f)
            sample *= gain;

        gain += step;
    }

    // Only the two gains of the current direction count. The other two may have been left part way
    // by a fade that was turned round.
    bool finished() const { return bypassed ? (wetOut <= 0.0f && dryIn >= 1.0f) : (wetIn >= 1.0f && dryOut <= 0.0f); }

    // Expected output of one block; wet and dry hold the block's inputs and are overwritten.
    void process (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, int numSamples)
    {
        // Checked once per block, before any sample. A fade that ends inside a block is therefore
        // noticed only by the next one, whose output is then an exact copy of one signal, with no
        // gain arithmetic.
        if (finished())
        {
            if (bypassed)
                wet.makeCopyOf (dry);

            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            auto w = bypassed ? wetOut : wetIn;
            auto d = bypassed ? dryIn : dryOut;

            for (int c = 0; c < numChannels; ++c)
            {
                auto wetSample = wet.getSample (c, i), drySample = dry.getSample (c, i);
                // Each channel works on its own copy of the gains, so both channels of a sample
                // get the same gain.
                auto wGain = w, dGain = d;

                if (bypassed)
                {
                    fadeOut (wGain, wetSample, step);
                    fadeIn (dGain, drySample, step);
                }
                else
                {
                    fadeIn (wGain, wetSample, step);
                    fadeOut (dGain, drySample, step);
                }

                wet.setSample (c, i, wetSample + drySample);

                // Only the last channel stores the changed gains. Storing them for each channel
                // would move the fade two steps per sample and halve its length.
                if (c == numChannels - 1)
                {
                    (bypassed ? wetOut : wetIn) = wGain;
                    (bypassed ? dryIn : dryOut) = dGain;
                }
            }
        }
    }
};

struct Blocks
{
    juce::AudioBuffer<float> wet { numChannels, 0 }, dry { numChannels, 0 };
    int64_t position = 0;

    // Does not move position: the caller adds the block length after processing, otherwise the
    // next block repeats the same samples.
    void fill (int numSamples)
    {
        wet.setSize (numChannels, numSamples);
        dry.setSize (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                wet.setSample (c, i, wetSignal (c, position + i));
                dry.setSample (c, i, drySignal (c, position + i));
            }
    }
};

void expectSameSamples (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, int numSamples)
{
    // ASSERT_EQ leaves only this helper, at the first differing sample; the calling test carries
    // on.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;
}

// Runs fade and reference side by side over one block.
void processBlock (BypassCrossfade& fade, ReferenceFade& reference, Blocks& blocks, int numSamples)
{
    blocks.fill (numSamples);
    // The copies are made before either side runs, because the reference overwrites its buffers
    // and both sides must start from the same input.
    juce::AudioBuffer<float> expectedWet (blocks.wet), expectedDry (blocks.dry);

    reference.process (expectedWet, expectedDry, numSamples);
    fade.process (blocks.wet, blocks.dry, numSamples);
    blocks.position += numSamples;

    expectSameSamples (blocks.wet, expectedWet, numSamples);
}

TEST (BypassCrossfade, ConstructionPreparesTenMillisecondFadesAt44100AllFinished)
{
    const BypassCrossfade fade;

    for (auto* ramp : { &fade.wetFadeIn, &fade.dryFadeIn, &fade.wetFadeOut, &fade.dryFadeOut })
    {
        // Ten milliseconds at 44100 Hz are 441 samples, so each ramp moves by 1/441 per sample.
        EXPECT_EQ (ramp->step, 1.0f / 441.0f);
        EXPECT_EQ (ramp->floor, 0.0f);
        EXPECT_TRUE (ramp->isFinished());
    }

    // fadeOut tells the two kinds of ramp apart: 0 for fading in, anything else for fading out.
    // The tests do not rely on a particular non-zero value.
    EXPECT_EQ (fade.wetFadeIn.fadeOut, 0);
    EXPECT_EQ (fade.dryFadeIn.fadeOut, 0);
    EXPECT_NE (fade.wetFadeOut.fadeOut, 0);
    EXPECT_NE (fade.dryFadeOut.fadeOut, 0);
    EXPECT_FALSE (fade.bypassed);
    EXPECT_FALSE (fade.fullyBypassed);
}

TEST (BypassCrossfade, PrepareSetsTheStepFinishesTheRampsAndKeepsTheFlags)
{
    BypassCrossfade fade;
    fade.setBypassed (true);
    // Preparing in the middle of a requested fade ends it: the fade-in gains go to 1 and the
    // fade-out gains to 0. The request itself is kept, and fullyBypassed stays false until a block
    // has been processed.
    fade.prepare (48000.0, 20.0);

    for (auto* ramp : { &fade.wetFadeIn, &fade.dryFadeIn, &fade.wetFadeOut, &fade.dryFadeOut })
    {
        EXPECT_EQ (ramp->step, 1.0f / 960.0f);
        EXPECT_TRUE (ramp->isFinished());
    }

    EXPECT_EQ (fade.wetFadeIn.gain, 1.0f);
    EXPECT_EQ (fade.wetFadeOut.gain, 0.0f);
    EXPECT_TRUE (fade.bypassed);
    EXPECT_FALSE (fade.fullyBypassed);

    // With the fade finished, the next block is already the dry signal.
    Blocks blocks;
    blocks.fill (32);
    // The input is copied first because processing may overwrite the buffers it is given.
    const juce::AudioBuffer<float> input (blocks.dry);
    fade.process (blocks.wet, blocks.dry, 32);

    expectSameSamples (blocks.wet, input, 32);
    EXPECT_TRUE (fade.fullyBypassed);
}

TEST (BypassCrossfade, WhileActiveTheProcessedSignalPassesUntouched)
{
    BypassCrossfade fade;
    fade.prepare (48000.0, 20.0);

    Blocks blocks;
    blocks.fill (64);
    // No bypass was requested, so the output must equal this copy sample for sample, without any
    // rounding from gains.
    const juce::AudioBuffer<float> processed (blocks.wet);
    fade.process (blocks.wet, blocks.dry, 64);

    expectSameSamples (blocks.wet, processed, 64);
    EXPECT_FALSE (fade.fullyBypassed);
}

TEST (BypassCrossfade, EngagingFadesOverNineHundredSixtySamplesThenOutputsExactlyTheDrySignal)
{
    constexpr int blockSize = 64;

    BypassCrossfade fade;
    fade.prepare (48000.0, 20.0);
    fade.setBypassed (true);

    EXPECT_EQ (fade.wetFadeOut.gain, 1.0f);
    EXPECT_EQ (fade.dryFadeIn.gain, 0.0f);
    EXPECT_FALSE (fade.fullyBypassed);

    // The reference knows nothing of setBypassed(), so its flag and starting gains are set by hand
    // to match: wet falls from 1, dry rises from 0.
    ReferenceFade reference { 1.0f / 960.0f };
    reference.bypassed = true;
    reference.wetOut = 1.0f;
    reference.dryIn = 0.0f;

    Blocks blocks;

    // The first sample gets wet gain 1 and dry gain 0.
    blocks.fill (blockSize);
    const auto firstWet = blocks.wet.getSample (0, 0);
    juce::AudioBuffer<float> expectedWet (blocks.wet), expectedDry (blocks.dry);
    reference.process (expectedWet, expectedDry, blockSize);
    fade.process (blocks.wet, blocks.dry, blockSize);
    blocks.position += blockSize;
    EXPECT_EQ (blocks.wet.getSample (0, 0), firstWet);
    expectSameSamples (blocks.wet, expectedWet, blockSize);

    while (! reference.finished())
    {
        ASSERT_FALSE (fade.fullyBypassed) << "at sample " << blocks.position;
        // Ends the loop if the reference never reaches its finished state.
        ASSERT_LT (blocks.position, 2000);
        processBlock (fade, reference, blocks, blockSize);
    }

    // The fade covers 960 samples; rounding may leave the gains a hair short of their ends,
    // and they are only checked at block starts.
    EXPECT_GE (blocks.position, 960);
    // 960 samples are 15 blocks of 64. If rounding leaves a gain just short of its end, a 16th
    // block is needed, and this bound allows for it.
    EXPECT_LE (blocks.position, 960 + blockSize);
    // The gains have reached their ends, but the flag changes only when the next block starts and
    // finds them there.
    EXPECT_FALSE (fade.fullyBypassed);

    // The block that finds both ramps finished is exactly the dry signal.
    blocks.fill (blockSize);
    const juce::AudioBuffer<float> input (blocks.dry);
    fade.process (blocks.wet, blocks.dry, blockSize);
    expectSameSamples (blocks.wet, input, blockSize);
    EXPECT_TRUE (fade.fullyBypassed);

    // And so is every block after it.
    blocks.fill (blockSize);
    const juce::AudioBuffer<float> nextInput (blocks.dry);
    fade.process (blocks.wet, blocks.dry, blockSize);
    expectSameSamples (blocks.wet, nextInput, blockSize);
    EXPECT_TRUE (fade.fullyBypassed);
}

TEST (BypassCrossfade, TheFadeGainsFallAndRiseByOneNineHundredSixtiethPerSample)
{
    BypassCrossfade fade;
    fade.prepare (48000.0, 20.0);
    fade.setBypassed (true);

    // Wet 1 and dry 0 on channel 0, wet 0 and dry 1 on channel 1: the output is the two gains.
    juce::AudioBuffer<float> wet (numChannels, 960), dry (numChannels, 960);
    wet.clear();
    dry.clear();
    juce::FloatVectorOperations::fill (wet.getWritePointer (0), 1.0f, 960);
    juce::FloatVectorOperations::fill (dry.getWritePointer (1), 1.0f, 960);

    fade.process (wet, dry, 960);

    for (int i = 0; i < 960; ++i)
    {
        // At sample 240 the wet gain should be 0.75 and the dry gain 0.25. The tolerance covers
        // the rounding of up to 959 repeated steps.
        ASSERT_NEAR (wet.getSample (0, i), 1.0f - (float) i / 960.0f, 1.0e-5f) << "sample " << i;
        ASSERT_NEAR (wet.getSample (1, i), (float) i / 960.0f, 1.0e-5f) << "sample " << i;
    }
}

TEST (BypassCrossfade, RepeatingTheRequestedStateChangesNothing)
{
    BypassCrossfade fade;
    fade.prepare (48000.0, 20.0);
    fade.setBypassed (true);

    Blocks blocks;
    blocks.fill (100);
    fade.process (blocks.wet, blocks.dry, 100);

    // After 100 of 960 samples the gains are about 0.896 and 0.104. A restarted fade would put
    // them back to 1 and 0.
    const auto wetGain = fade.wetFadeOut.gain, dryGain = fade.dryFadeIn.gain;
    fade.setBypassed (true);

    EXPECT_EQ (fade.wetFadeOut.gain, wetGain);
    EXPECT_EQ (fade.dryFadeIn.gain, dryGain);
}

TEST (BypassCrossfade, ReleasingHalfwayRestartsTheWetFadeInFromZeroAndTheDryFadeOutFromOne)
{
    constexpr int blockSize = 32;

    BypassCrossfade fade;
    fade.prepare (48000.0, 20.0);
    fade.setBypassed (true);

    ReferenceFade reference { 1.0f / 960.0f };
    reference.bypassed = true;
    reference.wetOut = 1.0f;
    reference.dryIn = 0.0f;

    Blocks blocks;

    // 15 blocks of 32 make 480 samples, half of the fade, which is why both gains are expected at
    // 0.5.
    while (blocks.position < 480)
        processBlock (fade, reference, blocks, blockSize);

    const auto wetOutGain = fade.wetFadeOut.gain, dryInGain = fade.dryFadeIn.gain;
    EXPECT_NEAR (wetOutGain, 0.5f, 1.0e-5f);
    EXPECT_NEAR (dryInGain, 0.5f, 1.0e-5f);

    fade.setBypassed (false);

    // The new direction uses the other pair of ramps, starting from their ends rather than from
    // the halfway gains. The abandoned pair keeps its values, as the next two checks show.
    EXPECT_EQ (fade.wetFadeIn.gain, 0.0f);
    EXPECT_EQ (fade.dryFadeOut.gain, 1.0f);
    EXPECT_EQ (fade.wetFadeOut.gain, wetOutGain);
    EXPECT_EQ (fade.dryFadeIn.gain, dryInGain);
    EXPECT_FALSE (fade.fullyBypassed);

    // Mirrors the release in the reference. wetOut and dryIn stay near 0.5 there, which does no
    // harm to finished(), as it now looks at the other pair.
    reference.bypassed = false;
    reference.wetIn = 0.0f;
    reference.dryOut = 1.0f;

    // The first sample after releasing is the dry signal alone.
    blocks.fill (blockSize);
    const auto firstDry = blocks.dry.getSample (1, 0);
    juce::AudioBuffer<float> expectedWet (blocks.wet), expectedDry (blocks.dry);
    reference.process (expectedWet, expectedDry, blockSize);
    fade.process (blocks.wet, blocks.dry, blockSize);
    blocks.position += blockSize;
    EXPECT_EQ (blocks.wet.getSample (1, 0), firstDry);
    expectSameSamples (blocks.wet, expectedWet, blockSize);

    // position has already moved past the first block after the release, so one block is taken off
    // to get the sample where the fade began.
    const auto releasedAt = blocks.position - blockSize;

    while (! reference.finished())
    {
        ASSERT_LT (blocks.position, releasedAt + 2000);
        processBlock (fade, reference, blocks, blockSize);
    }

    // The fade back runs its full 960 samples, 30 blocks of 32, although the bypass was only half
    // engaged.
    EXPECT_GE (blocks.position - releasedAt, 960);

    // Active again: the processed signal passes untouched.
    blocks.fill (blockSize);
    const juce::AudioBuffer<float> processed (blocks.wet);
    fade.process (blocks.wet, blocks.dry, blockSize);
    expectSameSamples (blocks.wet, processed, blockSize);
    EXPECT_FALSE (fade.fullyBypassed);
}
} // namespace
