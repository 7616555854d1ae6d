#include "engine/dsp/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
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
    EXPECT_EQ (follower.attackCoefficient, std::pow (0.01, 1.0 / (5.0 * 44100.0 * 0.001)));
    EXPECT_EQ (follower.releaseCoefficient, std::pow (0.01, 1.0 / (100.0 * 44100.0 * 0.001)));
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
    follow (follower, std::vector<float> (48000, 0.5f));
    EXPECT_NEAR (follower.envelope[0], 0.495, 1.0e-9);
    EXPECT_NEAR (follower.envelope[1], 0.495, 1.0e-9);
}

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
    follow (follower, { 1.0f, 0.0f });
    const auto attack = follower.attackCoefficient;
    EXPECT_EQ (follower.envelope[0], (0.0 - 1.0) * attack + 1.0);

    const auto before = follower.envelope[0];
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

    EXPECT_EQ (follower.getValue(), (float) ((follower.envelope[1] + follower.envelope[0]) * 0.5));
}

TEST (EnvelopeFollower, LevelsAboveOneAreReportedAsOne)
{
    EnvelopeFollower follower;
    follower.prepare (48000, 0.01, 500.0, 1.0);
    follow (follower, std::vector<float> (64, -3.0f));

    for (int i = 0; i < 100; ++i)
        follower.getValue();

    EXPECT_EQ (follower.getValue(), 1.0f);
}

TEST (EnvelopeFollower, GainGlidesBeforeTheFirstPrepare)
{
    EnvelopeFollower follower;
    follower.envelope[0] = follower.envelope[1] = 0.5;

    std::vector<float> values;

    for (int i = 0; i < 46; ++i)
        values.push_back (follower.getValue());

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

    for (int i = 0; i < 44; ++i)
        value = follower.getValue();

    EXPECT_EQ (value, 0.25f);
}
