// The display's view of a sphere: what the audio side publishes and the
// level the reading side computes from it, which must be the follower's own
// getValue without touching the follower.

#include "engine/dsp/SphereReadout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
void feed (EnvelopeFollower& follower, float left, float right, int numSamples)
{
    std::vector<float> l ((size_t) numSamples, left), r ((size_t) numSamples, right);
    const float* channels[] = { l.data(), r.data() };
    follower.process (numSamples, channels);
}
} // namespace

TEST (SphereReadout, PublishCarriesTheFilterTargetsAndTheFollower)
{
    StateVariableFilter filter;
    filter.setCutoff (937.5f);
    filter.setResonance (0.25f);
    EnvelopeFollower follower;
    follower.prepare (48000, 500.0, 500.0, 0.5);
    // Unequal channels make the mean of the two envelopes differ from either one alone.
    feed (follower, 0.5f, 0.1f, 64);

    SphereReadout readout;
    readout.publish (filter, follower);

    EXPECT_EQ (readout.cutoffTarget.load(), 937.5f);
    EXPECT_EQ (readout.resonanceTarget.load(), 0.25f);
    // The channel mean goes out without the gain, which travels separately as a glide.
    EXPECT_EQ (readout.envelope.load(), (follower.envelope[1] + follower.envelope[0]) * 0.5);
    EXPECT_EQ (readout.gainTarget.load(), 0.5f);
    EXPECT_EQ (readout.gainStepsToTarget.load(), 48);
    // The 64 frames fed have used up none of the 48 steps: the gain glides once per level read,
    // not per sample.
    EXPECT_EQ (readout.gainCountdown.load(), 48);
    EXPECT_EQ (readout.gainGlideStarts.load(), 1u);
    EXPECT_EQ (readout.glideSequence.load() % 2, 0u);
}

TEST (SphereReadout, ReaderGivesTheFollowersOwnLevelsAndLeavesItAlone)
{
    struct Case
    {
        const char* name;
        int prepareRate; // 0: never prepared
        float gain;
        float left, right;
    };

    const Case cases[] = {
        { "fresh follower: the glide rises over 44 reads", 0, 1.0f, 0.4f, 0.2f },
        { "prepared at 48 kHz: steady gain", 48000, 1.0f, 0.4f, 0.2f },
        { "prepared with gain 0.5: a glide down", 44100, 0.5f, 0.3f, 0.3f },
        { "loud: capped at 1", 48000, 1.0f, 3.0f, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // getValue steps the gain glide, so the expected levels come from a twin with the same
        // history, and getValue is never called on the follower that gets published.
        EnvelopeFollower follower, reference;

        if (c.prepareRate > 0)
        {
            follower.prepare (c.prepareRate, 500.0, 500.0, c.gain);
            reference.prepare (c.prepareRate, 500.0, 500.0, c.gain);
        }

        feed (follower, c.left, c.right, 4096);
        feed (reference, c.left, c.right, 4096);
        const auto glideBefore = follower.gainSmoother.countdown;

        SphereReadout readout;
        FollowerLevelReader reader;

        // Sixty reads outlast the 44-read glide, so the settled gain is compared as well.
        for (int read = 0; read < 60; ++read)
        {
            // The follower's countdown stands still, so each publish carries the same glide again;
            // the reader has to keep its own place in it and not start over.
            readout.publish (StateVariableFilter(), follower);
            ASSERT_EQ (reader.read (readout), reference.getValue()) << "read " << read;
        }

        EXPECT_EQ (follower.gainSmoother.countdown, glideBefore);
    }
}
