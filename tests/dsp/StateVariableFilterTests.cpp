/*
 * Holds StateVariableFilter to exact samples and coefficients. The setters only move smoother
 * targets; processing then steps the glides frame by frame and recomputes the coefficients on the
 * way, so tests that need settled values first run more frames than a glide lasts or call prepare
 * at a new rate. ReferenceFilter restates the same recursion without shortcuts, and
 * expectProcessedTogetherMatchAlone compares processBandPassTogether with separate process calls
 * on copies. Those comparisons use exact equality, so even the order of float operations matters.
 */
#include "engine/dsp/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// The filter written out frame by frame, the way the sound is defined, to
// hold the optimised code to the same samples.
struct ReferenceFilter
{
    // cutoff, q, g and R start as ConstructionValues expects them from a new filter, since both
    // sides must begin alike. g and R are not derived from cutoff and q until the first update.
    // There is no prepare here, so comparisons run at 44100 Hz.
    float cutoff = 1000.0f, q = 1.0f, gain = 0.01f, g = 1.0f, R = 1.0f, gainCoefficient = 0.0f;
    double sampleRate = 44100.0;
    float s1[2] = {}, s2[2] = {};
    LinearSmoother cutoffSmoother, resonanceSmoother, gainSmoother;
    int32_t mode = StateVariableFilter::BandPass;

    // Prewarps the cutoff for the bilinear transform: at 44100 Hz, 1000 Hz gives tan (pi * 1000 /
    // 44100) = 0.07136. On paper the factors (2 / T) * T * 0.5 cancel out, but in float they can
    // round, so dropping them could change the last bit.
    void coefficients()
    {
        const float T = 1.0f / (float) sampleRate;
        const float w = (float) ((double) (2.0f * cutoff) * 3.141592653589793);
        g = tanf (w * T * 0.5f) * (2.0f / T) * T * 0.5f;
        gainCoefficient = gain;
        R = 1.0f / (q + q);
    }

    // A running cutoff glide supplies the next cutoff; if only resonance or gain glides, the
    // cutoff is taken from its target; with nothing gliding, the coefficients stay as they are.
    // The update comes before both samples, so left and right share one set.
    void frame (float& left, float& right)
    {
        bool update = true;

        if (cutoffSmoother.countdown > 0)
            cutoff = cutoffSmoother.next();
        else if (resonanceSmoother.countdown > 0 || gainSmoother.countdown > 0)
            cutoff = cutoffSmoother.target;
        else
            update = false;

        if (update)
        {
            // Worked in double: 0.8 gives q = 2.5, and 1 divides by zero to infinity, which
            // coefficients() turns into R = 0.
            const double resonance = resonanceSmoother.next();
            q = (float) (1.0 / ((1.0 - resonance) * 2.0));
            gain = gainSmoother.next();
            coefficients();
        }

        left = sample (left, 0);
        right = sample (right, 1);
    }

    // Solves the feedback loop without a delay: the division by 1 + 2Rg + g * g gives hp directly
    // from the input and the two integrator states. bp and lp follow from it, and each state moves
    // on only after its old value has been used. The index c picks the states, so the channels
    // stay independent.
    float sample (float x, int c)
    {
        const float hp = (x - (2.0f * R + g) * s1[c] - s2[c]) / (2.0f * R * g + 1.0f + g * g);
        const float bp = g * hp + s1[c];
        s1[c] = bp + g * hp;
        const float lp = g * bp + s2[c];
        s2[c] = lp + g * bp;

        // The input equals lp + 2R * bp + hp, so x - 2R * bp is the notch lp + hp. Taking the band
        // off twice gives an all-pass, and scaling bp by 2R brings its peak at the cutoff to 1.
        switch (mode)
        {
            case 0:
                return lp;
            case 1:
                return bp;
            case 2:
                return hp;
            case 3:
                return 2.0f * R * bp;
            case 4:
                return x + gainCoefficient * (2.0f * R * bp);
            case 5:
                return x - 2.0f * R * bp;
            case 6:
                return x - 4.0f * R * bp;
            case 7:
                return lp - hp;
            default:
                return 0.0f;
        }
    }
};

StateVariableFilter steadyBandPass (float cutoff, float resonance)
{
    StateVariableFilter filter;
    filter.mode = StateVariableFilter::BandPass;
    filter.setCutoff (cutoff);
    filter.setResonance (resonance);

    // 500 silent frames outlast the 441-step glides of a new filter, so it comes back settled on
    // both targets, with its states still at zero. The halves of the one buffer serve as left and
    // right.
    std::vector<float> silence (1000, 0.0f);
    filter.process (silence.data(), silence.data() + 500, 500);
    return filter;
}

// Runs blocks of the given lengths through the filters together and through
// copies of them one by one: samples, states, coefficients and glides must match.
void expectProcessedTogetherMatchAlone (std::vector<StateVariableFilter>& together, std::initializer_list<int> lengths, std::mt19937& random)
{
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const auto count = (int) together.size();
    auto alone = together;

    for (const int length : lengths)
    {
        std::vector<float> inLeft ((size_t) length), inRight ((size_t) length);

        for (int k = 0; k < length; ++k)
        {
            inLeft[(size_t) k] = noise (random);
            inRight[(size_t) k] = noise (random);
        }

        // One spare element gives data() a real address even when the length is 0.
        std::vector<std::vector<float>> outLeft ((size_t) count, std::vector<float> ((size_t) length + 1)), outRight = outLeft;
        StateVariableFilter* filters[maxFiltersTogether];
        float* lefts[maxFiltersTogether];
        float* rights[maxFiltersTogether];

        for (int i = 0; i < count; ++i)
        {
            filters[i] = &together[(size_t) i];
            lefts[i] = outLeft[(size_t) i].data();
            rights[i] = outRight[(size_t) i].data();
        }

        processBandPassTogether (filters, count, inLeft.data(), inRight.data(), lefts, rights, length);

        for (int i = 0; i < count; ++i)
        {
            // process works in place and needs its own copy, while the joint call reads one shared
            // input for all filters and writes to separate outputs.
            auto expectedLeft = inLeft, expectedRight = inRight;
            alone[(size_t) i].process (expectedLeft.data(), expectedRight.data(), length);

            for (int k = 0; k < length; ++k)
            {
                ASSERT_EQ (outLeft[(size_t) i][(size_t) k], expectedLeft[(size_t) k]) << count << " filters, filter " << i << ", sample " << k;
                ASSERT_EQ (outRight[(size_t) i][(size_t) k], expectedRight[(size_t) k]) << count << " filters, filter " << i << ", sample " << k;
            }

            const auto& joint = together[(size_t) i];
            const auto& own = alone[(size_t) i];
            EXPECT_EQ (joint.s1[0], own.s1[0]);
            EXPECT_EQ (joint.s2[1], own.s2[1]);

            // The coefficients and glides the next block starts from.
            EXPECT_EQ (joint.g, own.g);
            EXPECT_EQ (joint.R, own.R);
            EXPECT_EQ (joint.cutoff, own.cutoff);
            EXPECT_EQ (joint.q, own.q);
            EXPECT_EQ (joint.gain, own.gain);
            EXPECT_EQ (joint.gainCoefficient, own.gainCoefficient);

            for (auto smoother : { &StateVariableFilter::cutoffSmoother, &StateVariableFilter::resonanceSmoother, &StateVariableFilter::gainSmoother })
            {
                EXPECT_EQ ((joint.*smoother).current, (own.*smoother).current);
                EXPECT_EQ ((joint.*smoother).countdown, (own.*smoother).countdown);
            }
        }
    }
}

// Band-passes at rest on cutoffs and resonances of their own, at 48 kHz.
std::vector<StateVariableFilter> restingBandPasses (int count)
{
    std::vector<StateVariableFilter> filters ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        auto& filter = filters[(size_t) i];
        filter.mode = StateVariableFilter::BandPass;
        filter.setCutoff (200.0f + 700.0f * (float) i);
        filter.setResonance (0.05f * (float) i);
        // prepare goes last: moving from 44100 to 48000 Hz snaps the smoothers to the targets just
        // set. Setters called after it would start glides, and the filters wouldn't be at rest.
        filter.prepare (48000.0);
    }

    return filters;
}
} // namespace

TEST (StateVariableFilter, ConstructionValues)
{
    StateVariableFilter filter;
    EXPECT_EQ (filter.mode, StateVariableFilter::LowPass);
    EXPECT_EQ (filter.cutoff, 1000.0f);
    EXPECT_EQ (filter.q, 1.0f);
    EXPECT_EQ (filter.g, 1.0f);
    EXPECT_EQ (filter.R, 1.0f);
    EXPECT_EQ (filter.sampleRate, 44100.0);
    EXPECT_EQ (filter.cutoffLimit, 22000.0f);
    EXPECT_EQ (filter.cutoffSmoother.target, 0.01f);
    EXPECT_EQ (filter.cutoffSmoother.stepsToTarget, 441);
    EXPECT_EQ (filter.rampSeconds, 0.01f);
}

TEST (StateVariableFilter, FirstImpulseOutputOfUndampedBandPass)
{
    auto filter = steadyBandPass (1000.0f, 0.0f);
    ASSERT_EQ (filter.R, 1.0f);

    float left = 1.0f, right = 0.0f;
    filter.process (&left, &right, 1);

    // With R = 1 and empty states the first band-pass sample is g * hp: g = 0.07136 gives 0.07136
    // / 1.14781 = 0.06217.
    const double g = std::tan (3.141592653589793 * 1000.0 / 44100.0);
    EXPECT_NEAR (left, g / (2.0 * g + 1.0 + g * g), 1.0e-7);
    EXPECT_EQ (right, 0.0f);
}

// R comes out as 1 - resonance: 0.99 gives q = 50 and R = 0.01. Input is kept within 0 to 1, so
// 1.5 acts as 1 and -1 as 0.
TEST (StateVariableFilter, ResonanceToDamping)
{
    struct Case
    {
        float resonance;
        float expectedQ;
        float expectedR;
    };

    for (const auto& c : { Case { 0.0f, 0.5f, 1.0f },
                           Case { 0.5f, 1.0f, 0.5f },
                           Case { 0.99f, 50.0f, 0.01f },
                           Case { 1.0f, INFINITY, 0.0f },
                           Case { 1.5f, INFINITY, 0.0f },
                           Case { -1.0f, 0.5f, 1.0f } })
    {
        auto filter = steadyBandPass (500.0f, c.resonance);

        // Infinity minus infinity is NaN, so a tolerance can't be used for these cases.
        if (std::isinf (c.expectedQ))
            EXPECT_EQ (filter.q, c.expectedQ) << c.resonance;
        else
            EXPECT_NEAR (filter.q, c.expectedQ, c.expectedQ * 1.0e-6f) << c.resonance;

        EXPECT_NEAR (filter.R, c.expectedR, 1.0e-7f) << c.resonance;
    }
}

// The ceiling is the lower of 22000 Hz and half the sample rate less 1 Hz: 32000 Hz gives 15999,
// while 44100 Hz would allow 22049 and gets 22000. The floor of setCutoff is 1 Hz.
TEST (StateVariableFilter, CutoffLimits)
{
    struct Case
    {
        double sampleRate;
        float requested;
        float stored;
    };

    for (const auto& c : { Case { 44100.0, 30000.0f, 22000.0f },
                           Case { 32000.0, 30000.0f, 15999.0f },
                           Case { 96000.0, 30000.0f, 22000.0f },
                           Case { 44100.0, 0.5f, 1.0f },
                           Case { 44100.0, -10.0f, 1.0f },
                           Case { 44100.0, 440.0f, 440.0f } })
    {
        StateVariableFilter filter;
        filter.prepare (c.sampleRate);
        filter.setCutoff (c.requested);
        EXPECT_EQ (filter.cutoffSmoother.target, c.stored) << c.sampleRate << " " << c.requested;
    }
}

TEST (StateVariableFilter, PrepareLimitsTheCutoffTargetWithoutGlide)
{
    StateVariableFilter filter;
    filter.setCutoff (20000.0f);
    // The new rate lowers the limit from 22000 to 15999 Hz, and target and cutoff move there at
    // once, so no frame runs above the limit.
    filter.prepare (32000.0);
    EXPECT_EQ (filter.cutoffSmoother.target, 15999.0f);
    EXPECT_EQ (filter.cutoff, 15999.0f);
    EXPECT_FALSE (filter.cutoffSmoother.isRamping());

    // Only prepare lets a target below 1 Hz through, and it stops at 0.
    filter.cutoffSmoother.snapToTarget (-5.0f);
    filter.prepare (48000.0);
    EXPECT_EQ (filter.cutoffSmoother.target, 0.0f);
    EXPECT_EQ (filter.cutoff, 0.0f);
    EXPECT_EQ (filter.g, 0.0f);
}

TEST (StateVariableFilter, PrepareAtAnotherRateRecomputesCoefficientsAndStepCount)
{
    auto filter = steadyBandPass (1000.0f, 0.5f);
    filter.prepare (48000.0);

    // The ramp length 0.01f is slightly below 0.01, so 0.01f * 48000 is 479.99999 and only 479
    // whole steps remain.
    EXPECT_EQ (filter.cutoffSmoother.stepsToTarget, 479);
    EXPECT_EQ (filter.resonanceSmoother.stepsToTarget, 479);
    EXPECT_EQ (filter.q, 1.0f);
    EXPECT_NEAR (filter.g, std::tan (3.141592653589793 * 1000.0 / 48000.0), 1.0e-6);
    EXPECT_EQ (filter.R, 0.5f);
}

TEST (StateVariableFilter, GlideLengthAndCoefficientUpdatesOnlyWhileGliding)
{
    struct Case
    {
        const char* name;
        bool preparedAway;
        int expectedFrames;
    };

    for (const auto& c : { Case { "never prepared away from 44100 Hz", false, 441 },
                           Case { "prepared at 48000 Hz and back", true, 440 } })
    {
        StateVariableFilter filter;
        filter.mode = StateVariableFilter::BandPass;

        // A new filter starts with 441 steps. The detour over 48000 Hz makes prepare work the
        // count out again, and 0.01f * 44100 just misses 441, which leaves 440.
        if (c.preparedAway)
        {
            filter.prepare (48000.0);
            filter.prepare (44100.0);
        }

        filter.setCutoff (2000.0f);

        int frames = 0;

        // One frame per call counts the glide exactly, and the bound of 2000 ends the loop if the
        // target is never reached.
        while (filter.cutoff != 2000.0f && frames < 2000)
        {
            const auto gBefore = filter.g;
            float left = 0.0f, right = 0.0f;
            filter.process (&left, &right, 1);
            ++frames;
            EXPECT_NE (filter.g, gBefore) << c.name << " frame " << frames;
        }

        EXPECT_EQ (frames, c.expectedFrames) << c.name;

        // Steady: a planted coefficient survives, so nothing recomputes it.
        filter.g = 0.25f;
        filter.R = 0.125f;
        std::vector<float> block (128, 0.0f);
        filter.process (block.data(), block.data() + 64, 64);
        EXPECT_EQ (filter.g, 0.25f) << c.name;
        EXPECT_EQ (filter.R, 0.125f) << c.name;
    }
}

TEST (StateVariableFilter, ResonanceGlideAloneRecomputesAtTheCutoffTarget)
{
    auto filter = steadyBandPass (1000.0f, 0.2f);
    filter.setResonance (0.8f);

    float left = 0.0f, right = 0.0f;
    filter.process (&left, &right, 1);
    // The cutoff has no glide left, so the update uses its target, while q follows the resonance
    // reached after one step.
    EXPECT_EQ (filter.cutoff, 1000.0f);
    EXPECT_EQ (filter.q, (float) (1.0 / ((1.0 - (double) filter.resonanceSmoother.current) * 2.0)));
    EXPECT_GT (filter.resonanceSmoother.countdown, 0);
}

TEST (StateVariableFilter, PrepareAtTheSameRateKeepsARunningGlide)
{
    StateVariableFilter filter;
    filter.setCutoff (3000.0f);

    std::vector<float> block (200, 0.0f);
    filter.process (block.data(), block.data() + 100, 100);
    const auto countdown = filter.cutoffSmoother.countdown;
    const auto cutoff = filter.cutoff;

    // A prepare at another rate would snap to the targets. At the current rate it must leave the
    // glide where 100 of its 441 steps have brought it.
    filter.prepare (44100.0);
    EXPECT_EQ (filter.cutoffSmoother.countdown, countdown);
    EXPECT_EQ (filter.cutoff, cutoff);
}

TEST (StateVariableFilter, ChannelsShareCoefficientsButNotStates)
{
    auto filter = steadyBandPass (800.0f, 0.7f);

    std::vector<float> left (256, 0.0f), right (256, 0.0f);
    left[0] = 1.0f;
    // The glide keeps the shared coefficients changing while left rings, and right must still stay
    // at exact zeros.
    filter.setCutoff (1200.0f);
    filter.process (left.data(), right.data(), 256);

    for (auto x : right)
        ASSERT_EQ (x, 0.0f);

    EXPECT_NE (left[10], 0.0f);
}

TEST (StateVariableFilter, MatchesTheFrameByFrameDefinitionInEveryMode)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    // Mode 8 has no case in the reference's switch, so the filter must be silent there too.
    for (int mode = 0; mode <= 8; ++mode)
    {
        for (int blockLength : { 1, 3, 4, 7, 64, 333 })
        {
            StateVariableFilter filter;
            ReferenceFilter reference;
            filter.mode = reference.mode = mode;

            std::vector<float> left (4000), right (4000);

            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = noise (random);
                right[i] = noise (random);
            }

            auto expectedLeft = left, expectedRight = right;

            for (int start = 0; start < (int) left.size(); start += blockLength)
            {
                const auto length = std::min (blockLength, (int) left.size() - start);

                // Retarget now and then, so glides start, overlap and end inside groups.
                if ((start / blockLength) % 5 == 0)
                {
                    // With blocks of 333 frames the retargets are 1665 frames apart and the
                    // 441-step glides finish in between; with 64 they are 320 apart and land on
                    // running glides. The values stay within 50 to 8050 Hz and 0 to 1, inside the
                    // setters' limits, because the reference's smoothers are set without those
                    // limits.
                    const auto hz = 50.0f + 8000.0f * std::abs (noise (random));
                    const auto resonance = std::abs (noise (random));
                    filter.setCutoff (hz);
                    filter.setResonance (resonance);
                    reference.cutoffSmoother.setTarget (hz);
                    reference.resonanceSmoother.setTarget (resonance);
                }

                filter.process (left.data() + start, right.data() + start, length);

                for (int i = start; i < start + length; ++i)
                    reference.frame (expectedLeft[(size_t) i], expectedRight[(size_t) i]);
            }

            for (size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_EQ (left[i], expectedLeft[i]) << "mode " << mode << " block " << blockLength << " sample " << i;
                ASSERT_EQ (right[i], expectedRight[i]) << "mode " << mode << " block " << blockLength << " sample " << i;
            }
        }
    }
}

TEST (StateVariableFilter, ProcessSampleMatchesProcess)
{
    auto a = steadyBandPass (600.0f, 0.3f);
    auto b = a;
    a.setCutoff (5000.0f);
    b.setCutoff (5000.0f);

    std::vector<float> left (50), right (50);

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin ((float) i);
        right[i] = std::cos ((float) i);
    }

    auto left2 = left, right2 = right;
    a.process (left.data(), right.data(), (int) left.size());

    for (size_t i = 0; i < left2.size(); ++i)
    {
        // Channel 0 has to come first: its call steps the glides, and channel 1 then reuses the
        // frame's coefficients.
        b.processSample (left2[i], 0);
        b.processSample (right2[i], 1);
    }

    EXPECT_EQ (left, left2);
    EXPECT_EQ (right, right2);
}

TEST (StateVariableFilter, FiltersProcessedTogetherMatchTheirOwnProcess)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (int count = 1; count <= maxFiltersTogether; ++count)
    {
        std::vector<StateVariableFilter> together ((size_t) count);

        for (int i = 0; i < count; ++i)
        {
            auto& filter = together[(size_t) i];
            filter.mode = StateVariableFilter::BandPass;
            filter.prepare (48000.0);
            filter.setCutoff (100.0f + 1500.0f * (float) i);
            filter.setResonance (0.1f * (float) i);

            // Ringing states, and the glide over.
            std::vector<float> left (600), right (600);

            for (size_t k = 0; k < left.size(); ++k)
            {
                left[k] = noise (random);
                right[k] = noise (random);
            }

            filter.process (left.data(), right.data(), 600);
            ASSERT_FALSE (filter.isGliding());

            // Some glide on, ending at different frames of the blocks below.
            if (i % 3 != 2)
            {
                filter.setCutoff (300.0f + 900.0f * (float) i);

                // Each call on channel 0 steps the glide by one frame, so filter 1 is 37 steps
                // ahead and filter 9 is 333 ahead, with 146 of its 479 left.
                for (int skip = 0; skip < 37 * i; ++skip)
                    filter.processSample (left[0], 0);
            }

            // Set after the skipping, these resonance glides start at full length. Filters 2 and 8
            // get only this glide, and filter 5 only the gain glide below.
            if (i % 2 == 0)
                filter.setResonance (0.9f - 0.05f * (float) i);

            // A gain glide as well, alone in one of them.
            if (i % 4 == 1)
                filter.gainSmoother.setTarget (0.5f + 0.1f * (float) i);
        }

        // The lengths add up to 612 frames, past the 479 steps of a full cutoff or resonance
        // glide, so the settled stretch is compared too. The block of 0 frames must change
        // nothing.
        expectProcessedTogetherMatchAlone (together, { 0, 1, 5, 17, 256, 300, 33 }, random);
    }
}

TEST (StateVariableFilter, FiltersRetargetedAtOnceMatchTheirOwnProcess)
{
    // One parameter change retargets every filter on the same frame, so their
    // glides share each countdown; blocks end before, at and after the glides do.
    struct Retarget
    {
        bool cutoff, resonance, gain;
    };

    std::mt19937 random (12);

    for (const auto retarget : { Retarget { true, false, false }, Retarget { true, true, true }, Retarget { false, true, false }, Retarget { false, false, true } })
    {
        for (const int count : { 1, 3, 10 })
        {
            auto together = restingBandPasses (count);

            for (int glide = 0; glide < 2; ++glide)
            {
                for (int i = 0; i < count; ++i)
                {
                    auto& filter = together[(size_t) i];

                    if (retarget.cutoff)
                        filter.setCutoff (filter.cutoffSmoother.target * 1.5f + 10.0f);

                    // Subtracting from 0.9 moves a resonance away and back again: filter 2 goes
                    // from 0.1 to 0.8 in the first round and returns in the second.
                    if (retarget.resonance)
                        filter.setResonance (0.9f - filter.resonanceSmoother.target);

                    if (retarget.gain)
                        filter.gainSmoother.setTarget (filter.gainSmoother.target + 0.25f);
                }

                // 471 frames are done when the last block starts, so the 479-step cutoff and
                // resonance glides end 8 frames into it and the next round retargets settled
                // filters.
                expectProcessedTogetherMatchAlone (together, { 64, 100, 7, 300, 64 }, random);
            }
        }
    }
}

TEST (StateVariableFilter, FiltersGlidingApartThenTogetherMatchTheirOwnProcess)
{
    // One filter's cutoff glide ends inside a stretch while every filter's
    // resonance glides on with one countdown: the glides step apart first and
    // shared after, from the coefficients the apart steps left.
    std::mt19937 random (13);

    for (const int count : { 2, 10 })
    {
        auto together = restingBandPasses (count);

        auto& ahead = together.front();
        ahead.setCutoff (5000.0f);
        float sample = 0.0f;

        // Zero input on states at rest moves the glide and nothing else. It leaves 379 of the 479
        // cutoff steps.
        for (int skip = 0; skip < 100; ++skip)
            ahead.processSample (sample, 0);

        for (auto& filter : together)
            filter.setResonance (0.6f);

        // The third block starts after 364 frames: the cutoff glide ends 15 frames into it and the
        // shared resonance glide after 115.
        expectProcessedTogetherMatchAlone (together, { 64, 300, 200 }, random);
    }
}
