/*
 * Pins down the delay line sample by sample: its defaults, how seconds or tempo become a delay in
 * samples, how glides run, how fractional delays are read, and how feedback, clearing and the
 * ring's limits behave. Expected outputs are either worked out by hand or come from a second line.
 * For the block tests processSample is the reference: two lines get equal state and input, one
 * runs through process, and outputs and state must agree exactly. Members are often set directly,
 * which reaches states that setDelayTime would hold back, such as a delay longer than the ring.
 */
#include "engine/dsp/TempoDelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// A line whose delay and feedback sit at the given values, no glide running.
std::unique_ptr<TempoDelayLine> steadyLine (float delaySamples, float feedback = 0.0f)
{
    // The line is not prepared, so the ring has to be allocated by hand, and a later setTarget
    // glides over the 441 steps from construction and not over the longer time that prepare sets.
    auto line = std::make_unique<TempoDelayLine>();
    line->allocateRing();
    line->delaySmoother.snapToTarget (delaySamples);
    line->feedbackSmoother.snapToTarget (feedback);
    return line;
}

// Feeds one sample per channel; returns the left and right outputs.
std::pair<float, float> feed (TempoDelayLine& line, float left, float right)
{
    // processSample replaces its arguments with the outputs. They are passed by value here, so the
    // caller's samples stay as they were.
    line.processSample (left, right);
    return { left, right };
}

// The right channel gets silence, and only the left output is kept.
std::vector<float> feedLeft (TempoDelayLine& line, const std::vector<float>& input)
{
    std::vector<float> output;

    for (auto x : input)
        output.push_back (feed (line, x, 0.0f).first);

    return output;
}

// Feeds both lines the same noise in blocks of mixed lengths, block through
// process and single sample by sample; every block's outputs must match.
void expectBlocksMatchSampleBySample (TempoDelayLine& block, TempoDelayLine& single, std::mt19937& random, float outputGain, const char* name)
{
    // Reaches beyond 1 in both directions, so that clampWritten has something to clamp.
    std::uniform_real_distribution<float> noise (-2.0f, 2.0f);

    // The lengths add up to 725. The first five make 327, so a glide of 441 samples ends inside
    // the block of 333, and the rest runs at settled values.
    for (const int length : { 7, 128, 64, 64, 64, 333, 64, 1 })
    {
        std::vector<float> left ((size_t) length), right ((size_t) length);

        for (int k = 0; k < length; ++k)
        {
            left[(size_t) k] = noise (random);
            right[(size_t) k] = noise (random);
        }

        // process works in place, so the input is copied before it is overwritten.
        auto expectedLeft = left, expectedRight = right;
        block.process (left.data(), right.data(), length, outputGain);

        for (int k = 0; k < length; ++k)
        {
            single.processSample (expectedLeft[(size_t) k], expectedRight[(size_t) k]);
            // The gain comes after processSample has stored its output, so it stays out of the
            // feedback. The block version must do the same: it scales what it returns, not what it
            // feeds back.
            expectedLeft[(size_t) k] *= outputGain;
            expectedRight[(size_t) k] *= outputGain;
        }

        // Exact equality, so the block loops may not reorder the arithmetic in a way that rounds
        // differently. A failure only returns from this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ (left, expectedLeft) << name << " block " << length;
        ASSERT_EQ (right, expectedRight) << name << " block " << length;
    }
}
} // namespace

TEST (TempoDelayLine, ConstructionValues)
{
    TempoDelayLine line;
    // No memory is held until prepare or allocateRing is called.
    EXPECT_EQ (line.ring, nullptr);
    EXPECT_TRUE (line.isClear());
    EXPECT_EQ (line.mask, 0xFFFFF);
    // The position starts at the last index and counts down, so the first sample goes to 0xFFFFE
    // and older samples lie at higher indexes.
    EXPECT_EQ (line.writePosition, 0xFFFFFu);
    EXPECT_EQ (line.sampleRate, 44100.0);
    EXPECT_EQ (line.rampSeconds, 0.1f);
    EXPECT_EQ (line.tempo, 120.001);
    EXPECT_FALSE (line.sync);
    EXPECT_FALSE (line.clampWritten);
    EXPECT_EQ (line.division, 0);
    EXPECT_EQ (line.feedbackSmoother.target, 0.0f);
    EXPECT_EQ (line.feedbackSmoother.current, 0.0f);
    EXPECT_EQ (line.delaySmoother.target, 0.01f);
    EXPECT_EQ (line.delaySmoother.stepsToTarget, 441);

    // Beats per division, longest first. The thirds are values rounded to float and then widened:
    // 8/3 is 2.6666667461395264 here, and a table computed in double would fail the exact
    // comparison.
    const double expectedBeats[] = { 8, 4, 3, 2.6666667461395264, 2, 1.5, 1.3333333730697632, 1, 0.75, 0.6666666865348816, 0.5, 0.375, 0.3333333432674408, 0.25, 0.1666666716337204 };

    for (int i = 0; i < DelayDivision::count; ++i)
        EXPECT_EQ (line.beats[i], expectedBeats[i]) << i;
}

TEST (TempoDelayLine, DelayTargetsInSamples)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        bool sync;
        double tempo;
        int division;
        double seconds;
        float expectedTarget;
    };

    // Repeats the rounding steps that the target goes through: seconds in double, rounded to
    // float, widened for the multiplication by the rate, rounded again. Leaving out the inner cast
    // could change the last bit and break the exact comparison.
    const auto synced = [] (double tempo, double beats, double rate)
    {
        return (float) ((double) (float) (60.0 / tempo * beats) * rate);
    };

    // An eighth at 120 bpm is 60 / 120 * 0.5 = 0.25 s, or 11025 samples at 44.1 kHz. The 99 s in
    // the synced cases must have no effect, as the time only counts when sync is off.
    for (const auto& c : { Case { "free 0.5 s at 48 kHz", 48000.0, false, 120.0, 0, 0.5, 24000.0f },
                           Case { "free 0.26 s at 44.1 kHz", 44100.0, false, 120.0, 0, 0.26, (float) (0.26 * 44100.0) },
                           Case { "1/8 at 120 bpm", 44100.0, true, 120.0, 10, 99.0, 11025.0f },
                           Case { "1/8 at the construction tempo", 44100.0, true, 120.001, 10, 99.0, synced (120.001, 0.5, 44100.0) },
                           Case { "1/4T at 90 bpm", 48000.0, true, 90.0, 9, 0.0, synced (90.0, (double) (2.0f / 3.0f), 48000.0) },
                           Case { "2/1 at 60 bpm", 96000.0, true, 60.0, 0, 0.0, 768000.0f } })
    {
        TempoDelayLine line;
        line.prepare (c.sampleRate);
        line.sync = c.sync;
        line.tempo = c.tempo;
        line.division = c.division;
        // Comes last because the target is worked out from the rate, sync, tempo and division in
        // force at this call.
        line.setDelayTime (c.seconds);
        EXPECT_EQ (line.delaySmoother.target, c.expectedTarget) << c.name;
    }

    // 0.5 beat at 120.001 bpm is 0.2499979... s.
    EXPECT_NEAR (synced (120.001, 0.5, 1.0), 0.2499979, 1.0e-7);
}

TEST (TempoDelayLine, GlideLengthAfterPrepare)
{
    // 0.707 s at 44.1 kHz is 31178.7 samples, cut to 31178; at 48 kHz it is 33936.
    for (const auto& [rate, steps] : { std::pair { 44100.0, 31178 }, std::pair { 48000.0, 33936 } })
    {
        auto line = std::make_unique<TempoDelayLine>();
        line->prepare (rate);
        EXPECT_EQ (line->delaySmoother.stepsToTarget, steps);
        EXPECT_EQ (line->feedbackSmoother.stepsToTarget, steps);
        EXPECT_EQ (line->rampSeconds, 0.707f);

        line->setDelayTime (0.5);
        EXPECT_EQ (line->delaySmoother.countdown, steps);

        // One sample short of the glide, so the value must not have arrived yet; the next sample
        // has to land on the target exactly and not merely close to it.
        for (int i = 0; i < steps - 1; ++i)
            feed (*line, 0.0f, 0.0f);

        EXPECT_NE (line->delaySmoother.current, line->delaySmoother.target);
        feed (*line, 0.0f, 0.0f);
        EXPECT_EQ (line->delaySmoother.current, line->delaySmoother.target);
    }
}

TEST (TempoDelayLine, PrepareEndsGlidesAndKeepsTheRing)
{
    auto line = steadyLine (10.0f);
    // Set while the line still has its construction rate of 44.1 kHz, so the target is 44.1
    // samples.
    line->setDelayTime (0.001);
    feed (*line, 0.75f, -0.25f);
    line->prepare (48000.0);

    EXPECT_FALSE (line->delaySmoother.isRamping());
    // prepare jumps to the target but does not convert it: it stays at 44.1 samples where 1 ms at
    // the new rate would be 48. The delay time has to be set again after a rate change.
    EXPECT_EQ (line->delaySmoother.current, (float) (0.001 * 44100.0));
    EXPECT_EQ (line->lastOutput[0], 0.0f);
    EXPECT_EQ (line->writePosition, 0xFFFFEu);
    // The sample fed before prepare is still in the ring, at the position of the newest write.
    EXPECT_EQ (line->channels[0][0xFFFFE], 0.75f);
    EXPECT_EQ (line->channels[1][0xFFFFE], -0.25f);
}

TEST (TempoDelayLine, InterpolatedReads)
{
    // A delay of 1.25 reads the samples 1 and 2 back, weighted 0.75 and 0.25. With the inputs 1 to
    // 20 that gives 0.75 * 19 + 0.25 * 18 = 18.75. A delay of 0 returns the sample just written.
    struct Case
    {
        float delay;
        int newerSamplesAgo;
        float newerWeight;
    };

    // Sample k of the input is k + 1, so the output names the samples it read.
    for (const auto& c : { Case { 2.5f, 2, 0.5f }, Case { 3.0f, 3, 1.0f }, Case { 1.25f, 1, 0.75f }, Case { 0.0f, 0, 1.0f }, Case { 0.5f, 0, 0.5f } })
    {
        auto line = steadyLine (c.delay);
        std::vector<float> input;

        for (int k = 0; k < 20; ++k)
            input.push_back ((float) (k + 1));

        const auto output = feedLeft (*line, input);
        const auto last = (int) input.size() - 1;
        const auto newer = input[(size_t) (last - c.newerSamplesAgo)];
        const auto older = input[(size_t) (last - c.newerSamplesAgo - 1)];
        const auto frac = 1.0f - c.newerWeight;
        EXPECT_EQ (output.back(), frac * older + (1.0f - frac) * newer) << c.delay;
    }
}

TEST (TempoDelayLine, FeedbackDecay)
{
    // The fed-back sample is the previous output, so after the first echo the
    // repeats lie d + 1 samples apart.
    const int delay = 100;
    auto line = steadyLine ((float) delay, 0.975f);

    // 700 samples hold six echoes; the seventh would come at 706.
    std::vector<float> input (delay * 7, 0.0f);
    input[0] = 1.0f;
    const auto output = feedLeft (*line, input);

    float expected = 1.0f;
    std::vector<size_t> echoes;

    for (size_t k = 0; k < output.size(); ++k)
    {
        if (output[k] != 0.0f)
        {
            echoes.push_back (k);
            // The first echo has full level, as feedback acts only on what is written again. Each
            // later one is the previous echo times 0.975, multiplied step by step so that the
            // rounding matches.
            EXPECT_EQ (output[k], expected) << k;
            expected = 0.975f * expected;
        }
    }

    EXPECT_EQ (echoes, (std::vector<size_t> { 100, 201, 302, 403, 504, 605 }));
}

TEST (TempoDelayLine, BothChannelsUseTheSameFeedback)
{
    auto line = steadyLine (4.0f, 0.5f);
    // The feedback has to be moving for this test to mean anything. If the smoother advanced once
    // per channel, left and right would be scaled by different values. The glide lasts 441
    // samples, so it is still running throughout the loop.
    line->feedbackSmoother.setTarget (0.9f);

    for (int k = 0; k < 200; ++k)
    {
        const auto [left, right] = feed (*line, k == 0 ? 1.0f : 0.0f, k == 0 ? 1.0f : 0.0f);
        ASSERT_EQ (left, right) << k;
    }
}

TEST (TempoDelayLine, LongDelaysStopAtTheRing)
{
    struct Case
    {
        float requested;
        float effective;
    };

    // The longest delay whose two read taps both lie behind the write position.
    const float longest = (float) ((1 << 20) - 2);

    // The requested values go straight into the smoother, so the limit must hold where the ring is
    // read. Whole and half samples of this size are still exact in a float.
    for (const auto& c : { Case { longest, longest },
                           Case { longest - 0.5f, longest - 0.5f },
                           Case { longest + 1.0f, longest },
                           Case { 1048577.0f, longest },
                           Case { 3.0e6f, longest },
                           Case { INFINITY, longest } })
    {
        auto line = steadyLine (c.requested);
        const auto impulseAt = 10;
        // When the newer tap meets the impulse. For a delay of 1048573.5 this is sample 1048583,
        // with weight 0.5; one sample later the older tap meets it with the other 0.5. For a whole
        // delay the second weight is 0.
        const auto probe = (int) c.effective + impulseAt;

        float left = 0.0f, right = 0.0f;

        for (int k = 0; k <= probe + 1; ++k)
        {
            left = k == impulseAt ? 1.0f : 0.0f;
            right = k == impulseAt ? -1.0f : 0.0f;
            line->processSample (left, right);

            if (k == probe)
            {
                EXPECT_EQ (left, 1.0f - (c.effective - (float) (int) c.effective)) << c.requested;
                EXPECT_EQ (right, -left) << c.requested;
            }
            else if (k == probe + 1)
            {
                EXPECT_EQ (left, c.effective - (float) (int) c.effective) << c.requested;
            }
            else if (left != 0.0f)
            {
                // An echo at any other time means that the delay was wrapped or shortened wrongly;
                // stopping here avoids a failure for every further sample.
                ADD_FAILURE() << c.requested << ": echo at " << k;
                break;
            }
        }
    }
}

TEST (TempoDelayLine, ClearSilencesARingingTail)
{
    // The old echoes are 51 samples apart, starting at 50. The next would come at 407, which is
    // index 7 of the fresh input, so a tail that survived the clear would show up there.
    auto line = steadyLine (50.0f, 0.975f);
    std::vector<float> input (400, 0.0f);
    input[0] = 1.0f;
    feedLeft (*line, input);

    line->clear();
    EXPECT_TRUE (line->isClear());
    EXPECT_EQ (line->lastOutput[0], 0.0f);

    std::vector<float> fresh (120, 0.0f);
    fresh[10] = 0.5f;
    const auto output = feedLeft (*line, fresh);

    // The new impulse at 10 returns at 60, and once more at 111 through the feedback. The
    // following repeat, at 162, lies beyond the 120 samples.
    for (size_t k = 0; k < output.size(); ++k)
        EXPECT_EQ (output[k], k == 60 ? 0.5f : (k == 111 ? 0.975f * 0.5f : 0.0f)) << k;
}

TEST (TempoDelayLine, AfterAClearOldSamplesStaySilentWhateverTheDelay)
{
    // Old samples still lie in the ring behind the new ones; a delay that
    // reaches past what was written since the clear, steady or gliding, in
    // blocks or sample by sample, must not hear them.
    for (const bool blocks : { false, true })
    {
        auto line = steadyLine (3000.0f, 0.9f);
        std::vector<float> loud (6000, 0.8f);
        feedLeft (*line, loud);
        line->clear();

        line->delaySmoother.snapToTarget (20.0f);
        // The delay ends at 5000 while only 4000 samples are written after the clear, so once the
        // glide is done the taps point at old samples until the end.
        line->delaySmoother.setTarget (5000.0f);
        std::vector<float> left (4000, 0.0f), right (4000, 0.0f);

        if (blocks)
        {
            for (size_t start = 0; start < left.size(); start += 100)
                line->process (left.data() + start, right.data() + start, 100);
        }
        else
        {
            for (size_t k = 0; k < left.size(); ++k)
                line->processSample (left[k], right[k]);
        }

        for (size_t k = 0; k < left.size(); ++k)
            ASSERT_EQ (left[k], 0.0f) << k << (blocks ? " in blocks" : "");

        // Only zeros were written, yet the line no longer counts as clear: isClear tells whether
        // anything was written since the last clear, not whether the content is silent.
        EXPECT_FALSE (line->isClear());
    }
}

TEST (TempoDelayLine, WrittenSamplesClampedOnlyWhenAsked)
{
    for (const bool clamp : { false, true })
    {
        auto line = steadyLine (1.0f);
        line->clampWritten = clamp;
        // With a delay of one sample, the next call returns what was stored here. The clamp acts
        // on the write, so 3 comes back as 1 and -2 as -1.
        feed (*line, 3.0f, -2.0f);
        const auto [left, right] = feed (*line, 0.0f, 0.0f);
        EXPECT_EQ (left, clamp ? 1.0f : 3.0f);
        EXPECT_EQ (right, clamp ? -1.0f : -2.0f);
    }
}

TEST (TempoDelayLine, BlockProcessMatchesSampleBySample)
{
    struct Case
    {
        const char* name;
        float delay;
        float newDelay;
        float feedback;
        bool clamp;
        // Writes run downwards, so a start at 200 passes index 0 after 200 samples, in the fourth
        // block. A start close to the upper end puts the read taps past the last index instead.
        uint32_t startPosition = 0xFFFFF;
    };

    // A new delay target glides for 441 samples (never prepared), so the
    // glide ends inside the blocks below and the steady loop takes over.
    for (const auto& c : { Case { "steady", 100.25f, 100.25f, 0.5f, false },
                           Case { "gliding into steady", 40.0f, 300.0f, 0.9f, false },
                           Case { "below one sample", 0.5f, 0.5f, 0.7f, false },
                           Case { "no delay", 0.0f, 0.0f, 0.3f, false },
                           Case { "one and a half", 1.5f, 1.5f, 0.975f, true },
                           Case { "past the ring", 3.0e6f, 3.0e6f, 0.5f, false },
                           Case { "writes wrap round the ring", 100.25f, 100.25f, 0.8f, false, 200 },
                           Case { "reads wrap round the ring", 150.5f, 150.5f, 0.8f, true, 0xFFFFF - 100 },
                           Case { "a block longer than the delay", 20.75f, 20.75f, 0.6f, false } })
    {
        auto block = steadyLine (c.delay, c.feedback);
        auto single = steadyLine (c.delay, c.feedback);
        block->clampWritten = single->clampWritten = c.clamp;
        block->writePosition = single->writePosition = c.startPosition;
        block->delaySmoother.setTarget (c.newDelay);
        single->delaySmoother.setTarget (c.newDelay);

        // One generator is enough, because the helper hands both lines copies of the same noise.
        std::mt19937 random (3);
        ASSERT_NO_FATAL_FAILURE (expectBlocksMatchSampleBySample (*block, *single, random, 1.0f, c.name));

        EXPECT_EQ (block->writePosition, single->writePosition) << c.name;
        EXPECT_EQ (block->lastOutput[1], single->lastOutput[1]) << c.name;
        EXPECT_FALSE (block->isClear()) << c.name;
    }
}

TEST (TempoDelayLine, GlidingBlocksMatchSampleBySample)
{
    struct Case
    {
        const char* name;
        float delay;
        float newDelay;
        float feedback;
        float newFeedback;
        bool clamp = false;
        uint32_t startPosition = 0xFFFFF;
    };

    // Rings full of noise, every sample written since the last clear, so the
    // glides read real samples; each new target glides for 441 samples.
    for (const auto& c : { Case { "grows past four samples", 1.0f, 12.0f, 0.8f, 0.8f },
                           Case { "shrinks below four samples", 9.0f, 0.5f, 0.6f, 0.6f },
                           Case { "slow", 20000.0f, 20003.0f, 0.5f, 0.5f },
                           Case { "fast", 100.0f, 30000.0f, 0.5f, 0.5f },
                           Case { "downwards", 30000.0f, 5000.25f, 0.9f, 0.9f },
                           Case { "taps wrap round the ring", 100.0f, 140.0f, 0.7f, 0.7f, false, 0xFFFFF - 48 },
                           Case { "writes wrap round the ring", 300.0f, 200.0f, 0.7f, 0.7f, false, 150 },
                           Case { "clamped", 50.0f, 80.0f, 0.95f, 0.95f, true },
                           Case { "feedback glides too", 500.0f, 700.0f, 0.2f, 0.9f },
                           Case { "only the feedback glides", 500.0f, 500.0f, 0.9f, 0.1f, true },
                           Case { "past the ring", 1.0e6f, 3.0e6f, 0.5f, 0.5f },
                           Case { "below zero", 10.0f, -20.0f, 0.7f, 0.7f },
                           Case { "to infinity", 10.0f, std::numeric_limits<float>::infinity(), 0.7f, 0.7f } })
    {
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-2.0f, 2.0f);
        auto block = steadyLine (c.delay, c.feedback);
        auto single = steadyLine (c.delay, c.feedback);

        // Both lines must hold the same noise, or their outputs would differ from the first read
        // on.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < TempoDelayLine::ringSize; ++i)
                block->channels[channel][i] = single->channels[channel][i] = noise (random);

        for (auto* line : { block.get(), single.get() })
        {
            // The noise was put into the ring without passing through the line. Without this count
            // the line would treat it as older than the last clear and return silence.
            line->writtenSinceClear = (uint32_t) TempoDelayLine::ringSize;
            line->clampWritten = c.clamp;
            line->writePosition = c.startPosition;
            // Bypasses the limits in setDelayTime, so targets below zero, past the ring or
            // infinite do reach the read code.
            line->delaySmoother.setTarget (c.newDelay);
            line->feedbackSmoother.setTarget (c.newFeedback);
        }

        ASSERT_NO_FATAL_FAILURE (expectBlocksMatchSampleBySample (*block, *single, random, 0.75f, c.name));

        // Compares the whole ring and not just the new samples, which also catches a block write
        // that strays outside its range.
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_TRUE (std::equal (block->channels[channel], block->channels[channel] + TempoDelayLine::ringSize, single->channels[channel])) << c.name;

        EXPECT_EQ (block->writePosition, single->writePosition) << c.name;
        // Equality also rules out NaN in the infinite case, since NaN is never equal to itself.
        EXPECT_EQ (block->delaySmoother.current, single->delaySmoother.current) << c.name;
        EXPECT_EQ (block->delaySmoother.countdown, single->delaySmoother.countdown) << c.name;
        EXPECT_EQ (block->lastOutput[0], single->lastOutput[0]) << c.name;
        EXPECT_EQ (block->lastOutput[1], single->lastOutput[1]) << c.name;
    }
}

// Whatever finite tempo, rate and time reach the line, its delay stays a
// finite number of samples within the held range, every output is finite,
// and a normal time afterwards glides back to normal echoes.
TEST (TempoDelayLine, AbsurdTemposRatesAndTimesKeepTheDelayFinite)
{
    struct Case
    {
        const char* name;
        double sampleRate;
        bool sync;
        double tempo;
        double seconds;
        float expectedTarget;
    };

    // Same rounding steps as the target itself. The expected values take the tempo limit in place
    // of the absurd tempo, so they show that the tempo is held before the division.
    const auto synced = [] (double tempo, double rate)
    {
        // Division 0, "2/1": eight beats.
        return (float) ((double) (float) (60.0 / tempo * 8.0) * rate);
    };

    constexpr auto largest = std::numeric_limits<double>::max();
    constexpr auto smallest = std::numeric_limits<double>::denorm_min();
    const auto longest = (float) TempoDelayLine::longestTarget;

    // Unlimited, 1e-40 bpm would give 4.8e42 s, beyond the range of a float, and the smallest
    // double would already overflow in the division. At the largest rate, 4 s times the rate is
    // infinite in double, so the product has to be held too. At 1e-300 Hz the product rounds to 0.
    for (const auto& c : { Case { "1e-40 bpm", 44100.0, true, 1.0e-40, 0.0, synced (TempoDelayLine::lowestTempo, 44100.0) },
                           Case { "the smallest positive bpm", 48000.0, true, smallest, 0.0, synced (TempoDelayLine::lowestTempo, 48000.0) },
                           Case { "0.5 bpm", 44100.0, true, 0.5, 0.0, synced (TempoDelayLine::lowestTempo, 44100.0) },
                           Case { "1e300 bpm", 44100.0, true, 1.0e300, 0.0, synced (TempoDelayLine::highestTempo, 44100.0) },
                           Case { "the largest bpm", 96000.0, true, largest, 0.0, synced (TempoDelayLine::highestTempo, 96000.0) },
                           Case { "1e300 s", 44100.0, false, 120.0, 1.0e300, longest },
                           Case { "the largest time", 48000.0, false, 120.0, largest, longest },
                           Case { "-1e300 s", 44100.0, false, 120.0, -1.0e300, 0.0f },
                           Case { "1e300 Hz", 1.0e300, false, 120.0, 0.25, longest },
                           Case { "the largest rate, synced", largest, true, 120.0, 0.0, longest },
                           Case { "1e-300 Hz", 1.0e-300, false, 120.0, 0.25, 0.0f } })
    {
        auto line = std::make_unique<TempoDelayLine>();
        // Even absurd rates have to be accepted here, as long as they are finite and positive.
        ASSERT_TRUE (line->prepare (c.sampleRate)) << c.name;
        line->feedbackSmoother.snapToTarget (0.5f);
        line->sync = c.sync;
        line->division = 0;
        line->tempo = c.tempo;
        line->setDelayTime (c.seconds);
        EXPECT_EQ (line->delaySmoother.target, c.expectedTarget) << c.name;

        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        const auto runBlocks = [&] (int count)
        {
            for (int block = 0; block < count; ++block)
            {
                float left[256], right[256];

                for (int k = 0; k < 256; ++k)
                {
                    left[k] = noise (random);
                    right[k] = noise (random);
                }

                // The delay is gliding from its old value to the extreme target during these
                // blocks, so the values in between are tested as well.
                line->process (left, right, 256);

                for (int k = 0; k < 256; ++k)
                    ASSERT_TRUE (std::isfinite (left[k]) && std::isfinite (right[k])) << c.name << ", block " << block << ", sample " << k;

                const auto current = line->delaySmoother.current;
                ASSERT_TRUE (current >= 0.0f && current <= longest) << c.name << ": " << current;
            }
        };

        runBlocks (8);

        // A normal tempo and time come back.
        line->tempo = 120.0;
        // The synced lines ignore the 0.25 s: eight beats at 120 bpm are 4 s, so 176400 samples at
        // 44.1 kHz.
        line->setDelayTime (0.25);
        const auto normal = line->delaySmoother.target;
        ASSERT_TRUE (normal >= 0.0f && normal <= longest) << c.name << ": " << normal;
        runBlocks (8);

        // At rates no host uses the glide back outlasts any test; at the others it lands.
        if (line->delaySmoother.stepsToTarget > 100000)
            continue;

        // Rounded up to whole blocks: 31178 steps give 122 blocks, or 31232 samples, enough for
        // the glide to land.
        runBlocks (line->delaySmoother.stepsToTarget / 256 + 1);
        ASSERT_EQ (line->delaySmoother.current, normal) << c.name;

        // The ring is full of noise and the feedback is on. Both have to go, so that the impulse
        // is the only thing left to hear.
        line->clear();
        line->feedbackSmoother.snapToTarget (0.0f);
        const auto echoAt = (int) normal;
        float left = 1.0f, right = -1.0f;
        line->processSample (left, right);

        // The impulse was sample 0, so after this loop the last output is the one echoAt samples
        // later. If the delay is 0 the loop does not run, and the output is the impulse itself.
        for (int k = 0; k < echoAt; ++k)
        {
            left = right = 0.0f;
            line->processSample (left, right);
        }

        EXPECT_EQ (left, 1.0f - (normal - (float) echoAt)) << c.name;
        EXPECT_EQ (right, -left) << c.name;
    }
}
