/*
 * Checks how parameter values from 0 to 1 become settings for the single spheres, and the values
 * of softClipCurve. A test builds a prepared processor, writes parameters with setValue and calls
 * updateSphereParameters, which turns them into smoother targets on the filters and delay lines.
 * The helpers read those targets and not the gliding values, so the expected numbers hold at once,
 * with no audio processed. Preparing has to come first, because the sample rate sets the cutoff
 * ceiling and the length of a delay in samples.
 */
#include "engine/processor/ZerfalSpheresProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::unique_ptr<ZerfalSpheresProcessor> makeProcessor (double sampleRate = 48000.0)
{
    auto processor = std::make_unique<ZerfalSpheresProcessor>();
    processor->prepareToPlay (sampleRate, 512);
    return processor;
}

void setSpheres (ZerfalSpheresProcessor& processor, int count)
{
    // Ten counts lie on nine equal steps: one sphere is 0, four are 3 / 9 = 0.333 and ten are 1. A
    // count outside 1 to 10 would leave the 0 to 1 range.
    processor.spheres->setValue ((float) (count - 1) / 9.0f);
}

// Needs a call to updateSphereParameters first. It collects targets, as the smoothers' current
// values would still be on their way there.
std::vector<float> cutoffs (const ZerfalSpheresProcessor& processor, int count)
{
    std::vector<float> result;

    for (int i = 0; i < count; ++i)
        result.push_back (processor.filters[i].cutoffSmoother.target);

    return result;
}

std::vector<float> resonances (const ZerfalSpheresProcessor& processor, int count)
{
    std::vector<float> result;

    for (int i = 0; i < count; ++i)
        result.push_back (processor.filters[i].resonanceSmoother.target);

    return result;
}

std::vector<float> feedbacks (const ZerfalSpheresProcessor& processor, int count)
{
    std::vector<float> result;

    for (int i = 0; i < count; ++i)
        result.push_back (processor.delayLines[i].feedbackSmoother.target);

    return result;
}

void expectNear (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance, const char* what)
{
    // ASSERT leaves only this helper, not the calling test, and keeps the loop from reading past
    // the end of a shorter expected list.
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << what << " sphere " << i;
}
} // namespace

TEST (SphereMapping, ActiveSphereCountFromTheIndex)
{
    auto processor = makeProcessor();

    for (int count = 1; count <= MaxSpheres; ++count)
    {
        setSpheres (*processor, count);
        EXPECT_EQ (processor->getActiveSphereCount(), count);
    }

    // Defaults: index 4.5 rounds to the even 4, five spheres.
    processor->spheres->setValue (0.5f);
    EXPECT_EQ (processor->getActiveSphereCount(), 5);
}

TEST (SphereMapping, CutoffFan)
{
    // Worked by hand: the default cutoff is the log middle of 20 Hz .. 5 kHz,
    // sqrt (20 * 5000) = 316.228 Hz, and the spheres step up by
    // spread^2 * (15000 - 316.228) / count, e.g. 0.25 * 14683.772 / 5 = 734.189 Hz.
    struct Case
    {
        float spread;
        std::vector<float> expected;
    };

    const Case cases[] = {
        { 0.5f, { 316.228f, 1050.416f, 1784.605f, 2518.794f, 3252.982f } },
        { 0.0f, { 316.228f, 316.228f, 316.228f, 316.228f, 316.228f } },
        { 1.0f, { 316.228f, 1784.605f, 3252.982f, 4721.359f, 6189.737f, 7658.114f, 9126.491f, 10594.868f, 12063.246f, 13531.623f } },
        { 0.8f, { 316.228f } },
        { 0.8f, { 316.228f, 3448.766f, 6581.304f } },
    };

    for (const auto& c : cases)
    {
        // Sphere 0 sits on the base cutoff whatever the spread. Dividing by count leaves the last
        // sphere one step short of 15 kHz: with ten at full spread, 15000 - 1468.377 = 13531.623.
        const auto count = (int) c.expected.size();
        auto processor = makeProcessor();
        setSpheres (*processor, count);
        processor->filterCutoffSpread->setValue (c.spread);
        processor->updateSphereParameters();

        SCOPED_TRACE (juce::String (c.spread) + " spread, " + juce::String (count) + " spheres");
        expectNear (cutoffs (*processor, count), c.expected, 0.01f, "cutoffs");
    }
}

TEST (SphereMapping, CutoffFanStopsAtTheFilterLimit)
{
    // Ten spheres from 5 kHz in steps of 1 kHz; at 24 kHz the filters stop at 11999 Hz.
    auto processor = makeProcessor (24000.0);
    setSpheres (*processor, 10);
    processor->filterCutoffSpread->setValue (1.0f);
    processor->filterCutoff->setValue (1.0f);
    processor->updateSphereParameters();
    // Sphere 6 still gets its 11000 Hz; sphere 7 would reach 12000 Hz and stops at 24000 / 2 - 1 =
    // 11999 Hz, as do 8 and 9.
    expectNear (cutoffs (*processor, 10), { 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f, 10000.0f, 11000.0f, 11999.0f, 11999.0f, 11999.0f }, 0.01f, "cutoffs");
    EXPECT_EQ (processor->filters[9].cutoffSmoother.target, 11999.0f);
}

// The base is q * 0.99, so 0.5 gives 0.495, and 0.99 is the ceiling. Full spread climbs to it, for
// five spheres in steps of (0.99 - 0.495) / 4 = 0.12375. Zero spread puts spheres 0 and 1 on the
// ceiling and then falls by the same step, so the last of five has 0.61875. A spread of 0.5 is the
// neutral middle.
TEST (SphereMapping, ResonanceFan)
{
    struct Case
    {
        const char* name;
        int count;
        float q;
        float spread;
        std::vector<float> expected;
    };

    for (const auto& c : { Case { "ascending", 5, 0.5f, 1.0f, { 0.495f, 0.61875f, 0.7425f, 0.86625f, 0.99f } },
                           Case { "descending", 5, 0.5f, 0.0f, { 0.99f, 0.99f, 0.86625f, 0.7425f, 0.61875f } },
                           Case { "no spread", 5, 0.5f, 0.5f, { 0.495f, 0.495f, 0.495f, 0.495f, 0.495f } },
                           Case { "one sphere ascending", 1, 0.5f, 1.0f, { 0.495f } },
                           Case { "one sphere descending", 1, 0.5f, 0.0f, { 0.99f } },
                           Case { "full Q", 3, 1.0f, 1.0f, { 0.99f, 0.99f, 0.99f } } })
    {
        auto processor = makeProcessor();
        setSpheres (*processor, c.count);
        processor->filterQ->setValue (c.q);
        processor->filterQSpread->setValue (c.spread);
        processor->updateSphereParameters();
        expectNear (resonances (*processor, c.count), c.expected, 2.0e-7f, c.name);
    }
}

// Feedback is squared before it is scaled: 0.5 * 0.5 * 0.975 = 0.24375. The fan then works like
// the resonance one with 0.975 as its ceiling, here in steps of (0.975 - 0.24375) / 4 = 0.1828125.
TEST (SphereMapping, FeedbackFan)
{
    struct Case
    {
        const char* name;
        int count;
        float feedback;
        float spread;
        std::vector<float> expected;
    };

    for (const auto& c : { Case { "ascending", 5, 0.5f, 1.0f, { 0.24375f, 0.4265625f, 0.609375f, 0.7921875f, 0.975f } },
                           Case { "descending", 5, 0.5f, 0.0f, { 0.975f, 0.975f, 0.7921875f, 0.609375f, 0.4265625f } },
                           Case { "no spread", 3, 0.5f, 0.5f, { 0.24375f, 0.24375f, 0.24375f } },
                           Case { "none", 2, 0.0f, 0.5f, { 0.0f, 0.0f } },
                           Case { "full", 2, 1.0f, 1.0f, { 0.975f, 0.975f } } })
    {
        auto processor = makeProcessor();
        setSpheres (*processor, c.count);
        processor->delayFeedback->setValue (c.feedback);
        processor->delayFeedbackSpread->setValue (c.spread);
        processor->updateSphereParameters();
        expectNear (feedbacks (*processor, c.count), c.expected, 2.0e-7f, c.name);
    }
}

// At 120 bpm a quarter is 60 / 120 = 0.5 s, and at 60 bpm two whole notes are 8 s. The descending
// fan is the exact mirror of the ascending one here, unlike resonance and feedback, where the
// first two spheres share the ceiling.
TEST (SphereMapping, DelayTimes)
{
    struct Case
    {
        const char* name;
        bool synced;
        double tempo;
        int count;
        float time;
        float spread;
        std::vector<float> expectedSeconds;
    };

    for (const auto& c : { Case { "free ascending", false, 120.0, 5, 0.5f, 1.0f, { 0.26f, 3.38f, 6.5f, 9.62f, 12.74f } },
                           Case { "free descending", false, 120.0, 5, 0.5f, 0.0f, { 12.74f, 9.62f, 6.5f, 3.38f, 0.26f } },
                           Case { "free no spread", false, 120.0, 3, 0.0f, 0.5f, { 0.01f, 0.01f, 0.01f } },
                           Case { "synced ascending 1/4", true, 120.0, 5, 0.5f, 1.0f, { 0.5f, 1.5f, 2.5f, 3.5f, 4.5f } },
                           Case { "synced descending 1/4", true, 120.0, 5, 0.5f, 0.0f, { 4.5f, 3.5f, 2.5f, 1.5f, 0.5f } },
                           Case { "synced one sphere 1/4", true, 120.0, 1, 0.5f, 1.0f, { 0.5f } },
                           Case { "synced 2/1 at 60 bpm", true, 60.0, 2, 1.0f, 0.5f, { 8.0f, 8.0f } },
                           Case { "synced 1/16T", true, 120.0, 1, 0.0f, 0.5f, { 0.5f / 6.0f } } })
    {
        auto processor = makeProcessor();
        setSpheres (*processor, c.count);
        processor->delaySync->setValue (c.synced ? 1.0f : 0.0f);
        processor->delayTime->setValue (c.time);
        processor->delayTimeSpread->setValue (c.spread);
        processor->delayLines[0].tempo = c.tempo;
        processor->updateSphereParameters();

        for (int k = 0; k < c.count; ++k)
        {
            const auto& line = processor->delayLines[k];
            EXPECT_NEAR (processor->delayTimes[k], c.expectedSeconds[(size_t) k], 2.0e-6f) << c.name << " line " << k;

            // A synced line 0 gets its target from the division, every other line from its seconds.
            const auto expectedTarget = line.sync ? line.delaySmoother.target : (float) ((double) processor->delayTimes[k] * 48000.0);
            EXPECT_EQ (line.delaySmoother.target, expectedTarget) << c.name << " line " << k;
            EXPECT_EQ (line.sync, c.synced && k == 0 && c.spread >= 0.5f) << c.name << " line " << k;
        }
    }
}

// The expected divisions lie on 14 * (1 - time): 0.05 gives 13.3 and so 13, and 0.75 falls halfway
// at 3.5 and takes 3. In samples, 2/1 is 8 * 24000 = 192000 and 1/1T is 4 * 24000 * 2 / 3 = 64000.
TEST (SphereMapping, SyncedDivisionFromTheTime)
{
    // At 120 bpm and 48 kHz a quarter note is 24000 samples.
    struct Case
    {
        float time;
        int division;
        float samples;
    };

    for (const auto& c : { Case { 1.0f, 0, 192000.0f }, // 2/1
                           Case { 0.75f, 3, 64000.0f }, // 1/1T
                           Case { 0.5f, 7, 24000.0f }, // 1/4
                           Case { 0.0f, 14, 4000.0f }, // 1/16T
                           Case { 0.05f, 13, 6000.0f } }) // 1/16
    {
        auto processor = makeProcessor();
        processor->delaySync->setValue (1.0f);
        processor->delayTime->setValue (c.time);
        processor->delayLines[0].tempo = 120.0;
        processor->updateSphereParameters();
        EXPECT_EQ (processor->delayLines[0].division, c.division) << c.time;
        EXPECT_TRUE (processor->delayLines[0].sync);
        EXPECT_NEAR (processor->delayLines[0].delaySmoother.target, c.samples, 0.01f) << c.time;
    }
}

TEST (SphereMapping, SpheresBeyondTheCountKeepTheirSettings)
{
    auto processor = makeProcessor();
    setSpheres (*processor, 10);
    processor->filterQSpread->setValue (1.0f);
    processor->updateSphereParameters();
    // Both targets are read while sphere 9 is active. With three spheres the later update may
    // write only to spheres 0 to 2, although the parameters behind sphere 9 have changed too.
    const auto resonance = processor->filters[9].resonanceSmoother.target;
    const auto delay = processor->delayLines[9].delaySmoother.target;

    setSpheres (*processor, 3);
    processor->filterQSpread->setValue (0.0f);
    processor->delayTime->setValue (0.1f);
    processor->updateSphereParameters();
    EXPECT_EQ (processor->filters[9].resonanceSmoother.target, resonance);
    EXPECT_EQ (processor->delayLines[9].delaySmoother.target, delay);
}

TEST (SphereMapping, RunningTwiceChangesNothing)
{
    auto processor = makeProcessor();
    processor->filterCutoff->setValue (0.8f);
    processor->delayFeedback->setValue (0.9f);
    processor->updateSphereParameters();

    const auto cutoffCountdown = processor->filters[2].cutoffSmoother.countdown;
    const auto delayCountdown = processor->delayLines[2].delaySmoother.countdown;
    const auto feedbackCountdown = processor->delayLines[2].feedbackSmoother.countdown;
    // A countdown above zero proves that a glide is running. At zero, the comparison below could
    // not tell a kept glide from a restarted one that had nowhere to go.
    ASSERT_GT (cutoffCountdown, 0);

    processor->updateSphereParameters();
    EXPECT_EQ (processor->filters[2].cutoffSmoother.countdown, cutoffCountdown);
    EXPECT_EQ (processor->delayLines[2].delaySmoother.countdown, delayCountdown);
    EXPECT_EQ (processor->delayLines[2].feedbackSmoother.countdown, feedbackCountdown);
}

TEST (SphereMapping, DelayOffClearsEveryLineOnlyWithTheOption)
{
    for (const bool clearWhileOff : { false, true })
    {
        auto processor = makeProcessor();
        processor->clearBypass = clearWhileOff;

        // Sound goes into every line, beyond the default five spheres as well, so isClear can only
        // turn true through the update.
        for (auto& line : processor->delayLines)
        {
            float left = 0.5f, right = 0.5f;
            line.processSample (left, right);
        }

        processor->delayEnable->setValue (0.0f);
        processor->updateSphereParameters();

        for (auto& line : processor->delayLines)
            EXPECT_EQ (line.isClear(), clearWhileOff);
    }
}

TEST (SphereMapping, BypassSwitchRequestsTheFade)
{
    auto processor = makeProcessor();
    EXPECT_FALSE (processor->bypassCrossfade.bypassed);

    // The parameter works the other way round from its name: 0 asks for bypass and 1 for
    // processing.
    processor->bypass->setValue (0.0f);
    processor->updateSphereParameters();
    EXPECT_TRUE (processor->bypassCrossfade.bypassed);

    processor->bypass->setValue (1.0f);
    processor->updateSphereParameters();
    EXPECT_FALSE (processor->bypassCrossfade.bypassed);
}

// The curve is odd and runs close to tanh, 0.76184 at 1 against 0.76159, but it passes 1 for large
// input.
TEST (SoftClip, CurveValues)
{
    struct Case
    {
        float x;
        float expected;
    };

    for (const auto& c : { Case { 0.0f, 0.0f },
                           Case { 0.5f, 0.4617346f },
                           Case { 1.0f, 0.7618435f },
                           Case { 2.0f, 0.9637175f },
                           Case { 4.0f, 0.9995810f },
                           Case { 10.0f, 1.0003301f },
                           Case { -1.0f, -0.7618435f },
                           Case { -10.0f, -1.0003301f } })
    {
        EXPECT_NEAR (softClipCurve (c.x), c.expected, 1.5e-7f) << c.x;
    }

    EXPECT_NEAR (softClipCurve (1.0e-4f) / 1.0e-4f, 1.00427f, 1.0e-5f);
    // Far out the curve levels off at the quotient of these two constants, about 1.00808, so
    // callers must not count on an output within 1.
    EXPECT_NEAR (softClipCurve (1.0e8f), 0.821226666969744 / 0.814642734961073, 1.0e-6);
}
