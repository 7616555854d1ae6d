/*
 * Checks how EnvelopeFollower turns two channels of samples into smoothed levels and one value
 * scaled by a gliding gain. Tests feed samples with follow() and read the levels from the public
 * envelope array; getValue() takes no samples but moves the gain glide on by one step per call.
 * The last test sends several followers through FollowerPaths::process() together and compares
 * them with a plain loop. Many comparisons ask for equal floating-point values, so the expected
 * formulas must keep their order of operations.
 */
#include "engine/dsp/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

namespace
{
// The block length is taken from left, so right must be at least as long.
void follow (EnvelopeFollower& follower, std::vector<float> left, std::vector<float> right)
{
    const float* channels[] = { left.data(), right.data() };
    follower.process ((int) left.size(), channels);
}

void follow (EnvelopeFollower& follower, const std::vector<float>& both)
{
    follow (follower, both, both);
}
} // namespace

TEST (EnvelopeFollower, ConstructionValues)
{
    EnvelopeFollower follower;
    EXPECT_EQ (follower.attackMs, 5.0);
    EXPECT_EQ (follower.releaseMs, 100.0);
    EXPECT_EQ (follower.sampleRate, 44100.0);
    // The coefficient is chosen so that 1 percent of the distance to the input is left after
    // attackMs worth of updates: 5 ms at 44100 Hz is 220.5 updates, and the coefficient to that
    // power is 0.01.
    EXPECT_EQ (follower.attackCoefficient, std::pow (0.01, 1.0 / (5.0 * 44100.0 * 0.001)));
    EXPECT_EQ (follower.releaseCoefficient, std::pow (0.01, 1.0 / (100.0 * 44100.0 * 0.001)));
    // One millisecond at 44100 Hz is 44.1 steps, cut down to 44.
    EXPECT_EQ (follower.gainSmoother.stepsToTarget, 44);
    EXPECT_EQ (follower.gainSmoother.target, 1.0f);
    EXPECT_EQ (follower.envelope[0], 0.0);
}

TEST (EnvelopeFollower, Coefficients)
{
    struct Case
    {
        int sampleRate;
        double ms;
        double storedMs;
    };

    // Zero and negative times are stored as 0.01 ms, which keeps the divisor in the exponent above
    // zero: at 96000 Hz it becomes 0.96.
    for (const auto& c : { Case { 48000, 500.0, 500.0 }, Case { 44100, 5.0, 5.0 }, Case { 96000, 0.0, 0.01 }, Case { 44100, -3.0, 0.01 } })
    {
        EnvelopeFollower follower;
        follower.prepare (c.sampleRate, c.ms, c.ms, 1.0);
        const auto expected = std::pow (0.01, 1.0 / (c.storedMs * (double) c.sampleRate * 0.001));
        EXPECT_EQ (follower.attackMs, c.storedMs);
        EXPECT_EQ (follower.releaseMs, c.storedMs);
        EXPECT_EQ (follower.attackCoefficient, expected);
        EXPECT_EQ (follower.releaseCoefficient, expected);
        EXPECT_EQ (follower.gainSmoother.stepsToTarget, (int) (c.sampleRate * 0.001));
    }
}

TEST (EnvelopeFollower, ReachesNinetyNinePercentInOneSecondOfAudio)
{
    EnvelopeFollower follower;
    follower.prepare (48000, 500.0, 500.0, 1.0);
    // Only every other sample is used, so 48000 samples give 24000 updates. That is exactly 500 ms
    // at 48 updates per millisecond, after which 1 percent of the distance is left: 0.5 * 0.99 =
    // 0.495.
    follow (follower, std::vector<float> (48000, 0.5f));
    EXPECT_NEAR (follower.envelope[0], 0.495, 1.0e-9);
    EXPECT_NEAR (follower.envelope[1], 0.495, 1.0e-9);
}

// A sample counts when its distance from the end of the block, with the last sample as 1, is even.
// Five samples have the distances 5, 4, 3, 2 and 1, so the second and fourth are used; a single
// sample has distance 1 and changes nothing.
TEST (EnvelopeFollower, UsesEveryOtherSampleCountedFromTheEnd)
{
    struct Case
    {
        const char* name;
        std::vector<float> block;
        bool seesThePeak;
    };

    for (const auto& c : { Case { "one sample", { 0.9f }, false },
                           Case { "four samples", { 0.9f, 0.0f, 0.0f, 0.0f }, true },
                           Case { "five samples", { 0.9f, 0.0f, 0.0f, 0.0f, 0.0f }, false },
                           Case { "five samples, peak second", { 0.0f, 0.9f, 0.0f, 0.0f, 0.0f }, true },
                           Case { "negative peak", { -0.9f, 0.0f }, true } })
    {
        EnvelopeFollower follower;
        // The long release matters: the zeros after the peak lower the level only a little, so it
        // is still above zero when it is checked.
        follower.prepare (48000, 1.0, 1000.0, 1.0);
        follow (follower, c.block);
        EXPECT_EQ (follower.envelope[0] > 0.0, c.seesThePeak) << c.name;
        EXPECT_EQ (follower.envelope[0], follower.envelope[1]) << c.name;
    }
}

TEST (EnvelopeFollower, AttackAboveAndReleaseOtherwise)
{
    EnvelopeFollower follower;
    follower.prepare (1000, 2.0, 10.0, 1.0);
    // Of two samples only the first is used, so each of these calls makes exactly one update,
    // which can be written out by hand. Here two updates' worth of attack give a coefficient of
    // 0.1, and the level goes from 0 to 0.9.
    follow (follower, { 1.0f, 0.0f });
    const auto attack = follower.attackCoefficient;
    EXPECT_EQ (follower.envelope[0], (0.0 - 1.0) * attack + 1.0);

    const auto before = follower.envelope[0];
    // 0.25 is below the level of 0.9, so the release coefficient of about 0.631 applies and the
    // level falls to about 0.66.
    follow (follower, { 0.25f, 0.0f });
    EXPECT_EQ (follower.envelope[0], (before - 0.25) * follower.releaseCoefficient + 0.25);
}

TEST (EnvelopeFollower, ChannelsFollowedApartAndAveraged)
{
    EnvelopeFollower follower;
    follower.prepare (48000, 500.0, 500.0, 1.0);
    follow (follower, std::vector<float> (48000, 0.8f), std::vector<float> (48000, 0.0f));
    EXPECT_EQ (follower.envelope[1], 0.0);

    for (int i = 0; i < 44; ++i)
        follower.getValue();

    // The levels are about 0.792 and 0, so the value is about 0.396. The average is formed in
    // double and rounded to float once, and the gain must be exactly 1 by this call.
    EXPECT_EQ (follower.getValue(), (float) ((follower.envelope[1] + follower.envelope[0]) * 0.5));
}

TEST (EnvelopeFollower, LevelsAboveOneAreReportedAsOne)
{
    EnvelopeFollower follower;
    follower.prepare (48000, 0.01, 500.0, 1.0);
    // The input is negative and its magnitude counts. With a 0.01 ms attack the level comes very
    // close to 3, and getValue() has to cap it at 1.
    follow (follower, std::vector<float> (64, -3.0f));

    for (int i = 0; i < 100; ++i)
        follower.getValue();

    EXPECT_EQ (follower.getValue(), 1.0f);
}

TEST (EnvelopeFollower, GainGlidesBeforeTheFirstPrepare)
{
    EnvelopeFollower follower;
    // Setting the levels by hand leaves the gain as the only thing that moves, so the values trace
    // its glide.
    follower.envelope[0] = follower.envelope[1] = 0.5;

    std::vector<float> values;

    for (int i = 0; i < 46; ++i)
        values.push_back (follower.getValue());

    // The gain starts at 0.01 and needs 44 steps of 0.0225 to reach 1. The first call already
    // includes one step, giving 0.5 * 0.0325, and the 44th, at index 43, lands on exactly 0.5.
    const auto step = (1.0f - 0.01f) / 44.0f;
    EXPECT_EQ (values[0], (float) (0.5 * (double) (0.01f + step)));

    for (size_t i = 1; i < 44; ++i)
        EXPECT_GT (values[i], values[i - 1]) << i;

    EXPECT_EQ (values[43], 0.5f);
    EXPECT_EQ (values[45], 0.5f);
}

TEST (EnvelopeFollower, SetGainRetargetsTheGlide)
{
    EnvelopeFollower follower;
    follower.prepare (44100, 5.0, 100.0, 1.0);
    follower.envelope[0] = follower.envelope[1] = 0.5;
    follower.setGain (0.5);

    float value = 0.0f;

    // 44 calls are one full glide at 44100 Hz, so the last one returns the level 0.5 times the new
    // gain 0.5.
    for (int i = 0; i < 44; ++i)
        value = follower.getValue();

    EXPECT_EQ (value, 0.25f);
}

// Both builds of the side-by-side pass, the one with four lanes to a vector
// where this processor has AVX, for whole and partly filled vectors and for
// block lengths read four rows at a time, one row at a time, or both.
TEST (EnvelopeFollower, FollowersProcessedTogetherMatchTheDefinition)
{
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<bool> paths { false };

    // The four-lane build is tried only when this check allows it. Otherwise the test prints a
    // note and still passes on the other build alone.
    if (FollowerPaths::canFollowFourLanesAtOnce())
        paths.push_back (true);
    else
        std::cout << "this processor has no AVX: only the two-lane build is checked\n";

    for (const bool fourLanesAtOnce : paths)
        for (const int count : { 1, 3, maxFollowersTogether })
            for (const int length : { 0, 1, 2, 7, 9, 13, 64, 65, 100, 200 })
            {
                std::vector<EnvelopeFollower> followers ((size_t) count);
                std::vector<std::vector<float>> blocks;
                std::vector<std::array<double, 2>> expected;

                for (int i = 0; i < count; ++i)
                {
                    // Each follower gets its own attack time, starting level and noise, so results
                    // that end up in the wrong lane do not match.
                    followers[(size_t) i].prepare (48000, 1.0 + (double) i, 50.0, 1.0);
                    followers[(size_t) i].envelope[0] = 0.3;
                    followers[(size_t) i].envelope[1] = 0.1 * (double) i;
                    // One vector holds both channels back to back: the first starts at 0, the
                    // second at length.
                    blocks.emplace_back ((size_t) (2 * length));

                    for (auto& x : blocks.back())
                        x = noise (random);

                    // Written out: every other sample counted back from the end.
                    std::array<double, 2> levels { followers[(size_t) i].envelope[0], followers[(size_t) i].envelope[1] };

                    for (int channel = 0; channel < 2; ++channel)
                    {
                        // countdown is the distance from the end: for length 7 it runs from 7 to 1
                        // and the samples at k = 1, 3 and 5 are used. For length 0 the loop does
                        // not run and the starting levels are expected back.
                        for (int k = 0, countdown = length; k < length; ++k, --countdown)
                        {
                            if (countdown % 2 != 0)
                                continue;

                            const auto a = (double) std::abs (blocks.back()[(size_t) (channel * length + k)]);
                            const auto c = a > levels[(size_t) channel] ? followers[(size_t) i].attackCoefficient : followers[(size_t) i].releaseCoefficient;
                            // The result must match to the last bit, so the subtraction,
                            // multiplication and addition have to stay in this order.
                            levels[(size_t) channel] = (levels[(size_t) channel] - a) * c + a;
                        }
                    }

                    expected.push_back (levels);
                }

                // The arrays have room for the largest group, but only the first count entries are
                // filled, and only those may be used.
                EnvelopeFollower* pointers[maxFollowersTogether];
                const float* channelPointers[maxFollowersTogether][2];
                const float* const* channels[maxFollowersTogether];

                for (int i = 0; i < count; ++i)
                {
                    pointers[i] = &followers[(size_t) i];
                    channelPointers[i][0] = blocks[(size_t) i].data();
                    channelPointers[i][1] = blocks[(size_t) i].data() + length;
                    channels[i] = channelPointers[i];
                }

                // This updates the envelopes in place, which is why the expected levels were
                // worked out from the starting values beforehand.
                FollowerPaths::process (pointers, channels, count, length, fourLanesAtOnce);

                for (int i = 0; i < count; ++i)
                {
                    const auto& follower = followers[(size_t) i];
                    EXPECT_EQ (follower.envelope[0], expected[(size_t) i][0]) << fourLanesAtOnce << " " << count << " " << length << " " << i;
                    EXPECT_EQ (follower.envelope[1], expected[(size_t) i][1]) << fourLanesAtOnce << " " << count << " " << length << " " << i;
                }
            }
}
