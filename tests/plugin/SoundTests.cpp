// The sound of the built VST3, heard through JUCE's VST3 hosting with a play
// head that gives tempo and transport.

#include "engine/processor/ZerfalSpheresProcessor.h"
#include "engine/settings/SettingsStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace
{
// Many sample positions below are written out for this rate and block size, such as 480 for 10 ms
// and 24000 for a quarter at 120 bpm. Changing either constant means working those out again.
constexpr double defaultRate = 48000.0;
constexpr int defaultBlock = 512;

// Ties a loaded plug-in to the block size it was last prepared with, so that render cannot use a
// different one. It owns the plug-in, so it can be moved but not copied.
struct Session
{
    std::unique_ptr<HostedPlugin> plugin;
    int blockSize = defaultBlock;

    // False when loading failed. Tests assert this first, since the methods below dereference the
    // pointer unchecked.
    explicit operator bool() const { return plugin != nullptr; }

    // Finds the parameter by its display name, not its id. A failed ASSERT leaves this method but
    // not the calling test, which then runs on with the parameter unchanged.
    void set (const juce::String& name, float normalised)
    {
        auto* parameter = plugin->findParameter (name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalised);
    }

    // Successive calls continue one another: what is still in the delay lines and filters after
    // one render is heard in the next. The tests use this to settle, feed and listen in separate
    // steps.
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input)
    {
        return plugin->render (input, blockSize);
    }

    // Keeps the same plug-in instance, so anything that survives a release and a new prepare can
    // be observed. The stored block size changes along with it.
    void prepare (double sampleRate, int newBlockSize)
    {
        blockSize = newBlockSize;
        plugin->getInstance().releaseResources();
        plugin->prepare (sampleRate, newBlockSize);
    }
};

// Returns an empty session if loading fails. A layout other than stereo is chosen before the
// plug-in is prepared, so that preparation already sees the final channel counts.
Session open (int numInputs = 2, int numOutputs = 2, double sampleRate = defaultRate, int blockSize = defaultBlock)
{
    Session session;
    session.plugin = test::loadPlugin (sampleRate, blockSize);
    session.blockSize = blockSize;

    if (session.plugin != nullptr)
    {
        if (numInputs != 2 || numOutputs != 2)
        {
            // ASSERT needs a function that returns void, so a refused layout is recorded here
            // without stopping.
            EXPECT_TRUE (session.plugin->setChannels (numInputs, numOutputs));
        }

        session.plugin->prepare (sampleRate, blockSize);
    }

    return session;
}

juce::AudioBuffer<float> silence (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    return buffer;
}

// The single non-zero sample sits at index 0 of each channel, so the index of an echo in the
// output is its delay in samples.
juce::AudioBuffer<float> impulse (int numChannels, int numSamples, float height = 1.0f)
{
    auto buffer = silence (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample (channel, 0, height);

    return buffer;
}

juce::AudioBuffer<float> noise (int numChannels, int numSamples, unsigned seed = 1, float level = 0.3f)
{
    return test::noise (numChannels, numSamples, seed, level);
}

// Delay and filter glides last 0.707 s at most: after this the sound is steady.
void settle (Session& session, int numChannels, double sampleRate)
{
    // Given in seconds so that it holds at any rate: 72000 samples at 48 kHz, about twice the
    // longest glide.
    session.render (silence (numChannels, (int) (sampleRate * 1.5)));
}

// Sum of squares, unscaled by length. It is kept in double because the square of a very small
// float would vanish in float. A sum of exactly 0 therefore means that each sample is zero, and a
// NaN makes the comparison with 0 fail. The caller keeps start + length within the buffer.
double energy (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;

    for (int i = start; i < start + length; ++i)
        sum += (double) buffer.getSample (channel, i) * (double) buffer.getSample (channel, i);

    return sum;
}

// Compares strictly and by magnitude, so a threshold of 0 finds the first sample that is not zero.
// A NaN is passed over, and -1 means nothing was found.
int firstAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > threshold)
            return i;

    return -1;
}

int firstNonZero (const juce::AudioBuffer<float>& buffer, int channel)
{
    return firstAbove (buffer, channel, 0.0f);
}

// Bit for bit.
bool samplesEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB, int start, int length)
{
    for (int i = start; i < start + length; ++i)
    {
        const auto x = a.getSample (channelA, i), y = b.getSample (channelB, i);

        // Comparing bytes is stricter than ==: 0.0 and -0.0 count as different, while two NaNs
        // with the same bits count as equal.
        if (std::memcmp (&x, &y, sizeof (float)) != 0)
            return false;
    }

    return true;
}

// The summed, undelayed impulse responses of the active spheres' filters at
// their default settings: what an echo of a unit impulse must look like
// while no feedback has come round yet.
std::vector<float> defaultSphereResponse (double sampleRate, int length)
{
    // The plug-in flushes denormals while it processes.
    const juce::ScopedNoDenormals noDenormals;
    // Prepared but never run: it supplies the default gains and filters set up for the requested
    // rate, while the sound under test comes from the hosted plug-in.
    ZerfalSpheresProcessor reference;
    reference.prepareToPlay (sampleRate, defaultBlock);

    const auto inputGain = reference.filterInput->value.load();
    const auto filterGain = reference.filterOutput->value.load();
    const auto delayGain = reference.delayOutput->value.load();
    std::vector<float> sum ((size_t) length, 0.0f);

    for (int sphere = 0; sphere < reference.getActiveSphereCount(); ++sphere)
    {
        // A copy, so running it leaves the reference processor's filter as it was.
        auto filter = reference.filters[sphere];
        // One second of silence lets the cutoff smoother reach its target before the impulse goes
        // in. The hosted plug-in gets the same chance from settle, and a filter still gliding
        // would give a different response.
        std::vector<float> left ((size_t) sampleRate, 0.0f), right = left;
        filter.process (left.data(), right.data(), (int) left.size());
        EXPECT_FALSE (filter.cutoffSmoother.isRamping());

        std::vector<float> response ((size_t) length, 0.0f), unused = response;
        response[0] = 1.0f * 1.0f * inputGain;
        filter.process (response.data(), unused.data(), length);

        for (size_t i = 0; i < sum.size(); ++i)
        {
            // Callers compare these floats for exact equality, so the order of the multiplications
            // and of the sum over the spheres matters: another order can round differently in the
            // last bit.
            const auto sphereOutput = response[i] * filterGain * delayGain;
            sum[i] = sphere == 0 ? sphereOutput : sum[i] + sphereOutput;
        }
    }

    // Mirrors the hard clip that is on by default, so that a response beyond full scale still
    // matches the output.
    for (auto& x : sum)
        x = x < -1.0f ? -1.0f : std::min (1.0f, x);

    return sum;
}
} // namespace

TEST (Sound, ImpulseEchoesAsFiveBandPassedCopiesAtTheSyncedQuarter)
{
    struct Case
    {
        double bpm;
        double sampleRate;
        int echoSamples;
    };

    // A quarter lasts 60 / bpm seconds: at 90 bpm and 48 kHz that is 60 / 90 * 48000 = 32000
    // samples.
    for (const auto& c : { Case { 120.0, 48000.0, 24000 }, Case { 90.0, 48000.0, 32000 }, Case { 60.0, 44100.0, 44100 } })
    {
        auto session = open (2, 2, c.sampleRate);
        ASSERT_TRUE (session);
        // Set ahead of settle, so that the glide to the new delay time is over when the impulse
        // arrives.
        session.plugin->playHead.bpm = c.bpm;
        settle (session, 2, c.sampleRate);

        // Room for the first echo, the second one and the 2000 samples of the second that are
        // measured below.
        const auto length = c.echoSamples * 2 + 4000;
        const auto output = session.render (impulse (2, length));
        const auto expected = defaultSphereResponse (c.sampleRate, c.echoSamples + 1);

        for (int channel = 0; channel < 2; ++channel)
        {
            // With the mix fully wet the direct impulse is absent from the output, so the first
            // sound is the echo itself.
            EXPECT_EQ (firstNonZero (output, channel), c.echoSamples) << c.bpm;

            // The bound is inclusive on purpose: the last index reads output sample 2 *
            // echoSamples, just before the first feedback echo starts at 2 * echoSamples + 1.
            for (int i = 0; i <= c.echoSamples; ++i)
            {
                if (output.getSample (channel, c.echoSamples + i) != expected[(size_t) i])
                {
                    ADD_FAILURE() << c.bpm << " bpm, channel " << channel << ", echo sample " << i << ": "
                                  << output.getSample (channel, c.echoSamples + i) << " instead of " << expected[(size_t) i];
                    // One report per channel is enough; a shifted echo would otherwise fail at
                    // thousands of samples.
                    break;
                }
            }

            // The feedback brings the echo round again, one sample later each time.
            EXPECT_GT (energy (output, channel, 2 * c.echoSamples + 1, 2000), 1.0e-6) << c.bpm;
            EXPECT_LT (energy (output, channel, 2 * c.echoSamples + 1, 2000), energy (output, channel, c.echoSamples, 2000)) << c.bpm;
        }
    }
}

TEST (Sound, MixAtZeroReturnsTheInput)
{
    auto session = open();
    ASSERT_TRUE (session);
    session.set ("Mix", 0.0f);

    const auto input = noise (2, 48000);
    const auto output = session.render (input);

    // The mix glides to 0 over 10 ms.
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_FALSE (samplesEqual (output, channel, input, channel, 0, 480));
        // Starts at the third block, well after the 480 samples of the glide, and from there wants
        // the exact input bits and not just a close match.
        EXPECT_TRUE (samplesEqual (output, channel, input, channel, 1024, 48000 - 1024));
    }
}

TEST (Sound, AfterTheBypassFadeTheOutputIsTheInput)
{
    auto session = open();
    ASSERT_TRUE (session);
    // Fills the delay lines first, so there is wet sound for the fade to remove.
    session.render (noise (2, 24000, 5));
    session.set ("Bypass", 0.0f);

    const auto input = noise (2, 24000, 6);
    const auto output = session.render (input);

    // A 20 ms fade at 48 kHz: 960 samples, finished within the third block.
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_FALSE (samplesEqual (output, channel, input, channel, 0, 512));
        EXPECT_TRUE (samplesEqual (output, channel, input, channel, 1536, 24000 - 1536));
    }

    session.set ("Bypass", 1.0f);
    const auto resumed = session.render (input);
    // Looks well past the 20 ms fade, where a difference from the input shows that the effect is
    // heard again.
    EXPECT_FALSE (samplesEqual (resumed, 0, input, 0, 4096, 4096));
}

TEST (Sound, ChannelLayouts)
{
    struct Case
    {
        const char* name;
        int numInputs;
        int numOutputs;
        bool delayStereo;
    };

    // Four spheres, no feedback, delays of 0.01, 0.23, 0.45 and 0.67 s: each
    // sphere's echo has a window of its own.
    const int delays[] = { 480, 11040, 21600, 32160 };
    const int window = 4000;

    for (const auto& c : { Case { "mono to stereo, stereo delays", 1, 2, true },
                           Case { "mono to stereo", 1, 2, false },
                           Case { "mono to mono", 1, 1, false },
                           Case { "mono to mono, stereo delays", 1, 1, true },
                           Case { "stereo, stereo delays", 2, 2, true } })
    {
        auto session = open (c.numInputs, c.numOutputs);
        ASSERT_TRUE (session);
        session.set ("Spheres", 3.0f / 9.0f);
        session.set ("Delay Sync", 0.0f);
        session.set ("Delay Time", 0.0f);
        session.set ("Delay Time Spread", 1.0f);
        session.set ("Delay Feedback", 0.0f);
        session.set ("Delay Stereo", c.delayStereo ? 1.0f : 0.0f);
        settle (session, c.numInputs, defaultRate);

        const auto output = session.render (impulse (c.numInputs, 40000));
        ASSERT_EQ (output.getNumChannels(), c.numOutputs) << c.name;

        for (int sphere = 0; sphere < 4; ++sphere)
        {
            for (int channel = 0; channel < c.numOutputs; ++channel)
            {
                // A delay such as 0.01 s lands a hair below its whole sample count.
                const auto heard = energy (output, channel, delays[sphere] - 2, window);
                // A mono output has no side to put a sphere on: it hears them all.
                const auto expectHeard = ! c.delayStereo || c.numOutputs == 1 || (sphere % 2) == channel;

                // What is left of the other spheres' echoes by then is far below hearing.
                if (expectHeard)
                    EXPECT_GT (heard, 1.0e-6) << c.name << ": sphere " << sphere << ", channel " << channel;
                else
                    EXPECT_LT (heard, 1.0e-30) << c.name << ": sphere " << sphere << ", channel " << channel;
            }
        }

        EXPECT_EQ (energy (output, 0, 0, delays[0] - 2), 0.0) << c.name;

        if (c.numOutputs == 2 && ! c.delayStereo)
        {
            EXPECT_TRUE (samplesEqual (output, 0, output, 1, 0, output.getNumSamples())) << c.name;
        }
    }
}

TEST (Sound, HostTempoChangeRetargetsTheSyncedDelaysInTheSameBlock)
{
    const int blocksBefore = 200;
    const auto input = noise (2, defaultBlock * (blocksBefore + 1), 3);

    std::vector<juce::AudioBuffer<float>> outputs;

    // Both runs get the same input and settings and differ in nothing but the tempo of the final
    // block, so any difference in the outputs comes from that change.
    for (const auto newTempo : { 120.0, 90.0 })
    {
        auto session = open();
        ASSERT_TRUE (session);
        session.set ("Delay Time Spread", 1.0f);
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        juce::AudioBuffer<float> block (2, defaultBlock);

        for (int index = 0; index <= blocksBefore; ++index)
        {
            // Changed before the block is processed, so that this very block has to pick it up.
            // Calling processBlock directly puts the change on a known block boundary.
            if (index == blocksBefore)
                session.plugin->playHead.bpm = newTempo;

            // processBlock writes its result over the input, so the block is filled anew each
            // round and copied out afterwards.
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, input, channel, index * defaultBlock, defaultBlock);

            session.plugin->processBlock (block);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, index * defaultBlock, block, channel, 0, defaultBlock);
        }

        outputs.push_back (output);
    }

    // 200 blocks of 512 make 102400, the first sample at which the two runs may differ.
    const auto changeAt = blocksBefore * defaultBlock;

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_TRUE (samplesEqual (outputs[0], channel, outputs[1], channel, 0, changeAt));

        // Every line starts gliding with the block's first sample.
        for (int i = changeAt; i < changeAt + 8; ++i)
            EXPECT_NE (outputs[0].getSample (channel, i), outputs[1].getSample (channel, i)) << i;
    }
}

TEST (Sound, ClearOnPlaybackStartEmptiesTheLinesOncePerStart)
{
    for (const bool clearStart : { true, false })
    {
        test::clearSettingsBase();

        {
            // The setting is written and the store closed before the plug-in is loaded, so that
            // the plug-in finds it on disk.
            SettingsStore store;
            store.loadProduct();
            store.setProductInt ("ClearStart", clearStart ? 1 : 0);
            ASSERT_TRUE (store.saveProduct());
        }

        auto session = open();
        ASSERT_TRUE (session);
        auto& transport = session.plugin->playHead;
        settle (session, 2, defaultRate);

        // An impulse, then stop and start again before its echo (24000 samples) is due.
        auto before = session.render (impulse (2, 8192));
        transport.playing = false;
        // The plug-in has to process something while stopped; otherwise it would never see the
        // transport change and the restart would go unnoticed.
        before = session.render (silence (2, 2048));
        transport.playing = true;
        const auto restarted = session.render (silence (2, 24000));
        // The echo is due 24000 samples after the impulse, and 8192 + 2048 have gone by, which
        // leaves 13760 into the restarted render.
        const auto echoAt = 24000 - 8192 - 2048;

        EXPECT_EQ (energy (restarted, 0, 0, echoAt), 0.0);
        // The echo must survive exactly when clearing is switched off, which shows that the
        // setting, and not the restart itself, empties the lines.
        EXPECT_EQ (energy (restarted, 0, echoAt, 4000) > 0.0, ! clearStart) << clearStart;

        // Still playing: a new impulse's echo is not cleared again.
        const auto later = session.render (impulse (2, 30000));
        EXPECT_GT (energy (later, 0, 24000, 4000), 1.0e-6) << clearStart;
    }

    // Removes the stored setting, so that tests run later do not inherit it.
    test::clearSettingsBase();
}

TEST (Sound, PreparingAgainKeepsTheLinesAndTheFilters)
{
    // Reference: the same input with no second prepare. Without feedback each
    // impulse passes the lines once.
    auto reference = open();
    ASSERT_TRUE (reference);
    reference.set ("Delay Feedback", 0.0f);
    settle (reference, 2, defaultRate);
    const auto expected = reference.render (impulse (2, 30000));

    auto session = open();
    ASSERT_TRUE (session);
    session.set ("Delay Feedback", 0.0f);
    settle (session, 2, defaultRate);

    // Prepare again with another block size while the filters still ring and
    // the impulse is on its way through the delay lines.
    auto output = silence (2, 30000);
    const auto head = session.render (impulse (2, 512));
    // Same rate, so the delays in samples stay as they were and the joined output can be held
    // against the reference bit for bit. A prepare that cleared anything would lose the echo or
    // the tail of a filter.
    session.prepare (defaultRate, 128);
    const auto tail = session.render (silence (2, 30000 - 512));

    for (int channel = 0; channel < 2; ++channel)
    {
        output.copyFrom (channel, 0, head, channel, 0, 512);
        output.copyFrom (channel, 512, tail, channel, 0, 30000 - 512);
        EXPECT_TRUE (samplesEqual (output, channel, expected, channel, 0, 30000)) << channel;
    }

    // Another rate and larger blocks: the filters follow the new rate.
    session.prepare (96000.0, 2048);
    settle (session, 2, 96000.0);
    // At 96 kHz the same quarter takes 48000 samples, so 52000 leave room for the 2000 that are
    // compared.
    const auto fresh = session.render (impulse (2, 52000));
    const auto response = defaultSphereResponse (96000.0, 2000);

    // With denormals flushed, a filter that rang once can keep a residue of
    // the order of 1e-37 in its states: look for the echo above that.
    EXPECT_EQ (firstAbove (fresh, 0, 1.0e-20f), 48000);

    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (fresh.getSample (0, 48000 + i), response[(size_t) i]) << i;
}

TEST (Sound, NonFiniteInputRecoversTheNextBlock)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        auto session = open();
        ASSERT_TRUE (session);
        session.render (noise (2, 24000, 9));

        // Exactly one block long, so the silence rendered next begins with a new block, which must
        // already be free of the bad value.
        auto poisoned = noise (2, defaultBlock, 10);
        poisoned.setSample (0, 100, bad);
        session.render (poisoned);

        // With silence following, the spheres are empty again: nothing but zeros.
        const auto after = session.render (silence (2, 48000));

        // Both channels must be empty although the bad sample was on the left one alone. This also
        // rules out the ordinary echoes of the earlier noise.
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (energy (after, channel, 0, 48000), 0.0) << bad;

        const auto resumed = session.render (noise (2, 48000, 11));
        // Measured from 24000 on, when the echo of the new noise has arrived: the effect must work
        // again and not just stay silent.
        EXPECT_GT (energy (resumed, 0, 24000, 24000), 1.0e-3) << bad;

        for (int i = 0; i < resumed.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (resumed.getSample (0, i)) && std::isfinite (resumed.getSample (1, i))) << bad;
    }
}

// Some hosts report a tempo of 0, a negative one or NaN while stopped or
// before their transport is set up: the delays keep the last good tempo.
TEST (Sound, ABadHostTempoKeepsTheLastGoodOne)
{
    const auto input = noise (2, defaultBlock * 120, 4);

    // Renders the input in one session, 40 blocks with the first tempo and 80 with the later one,
    // and returns the joined output. Runs can be compared bit for bit because nothing but the
    // reported tempo differs.
    const auto renderWithTempi = [&] (double firstTempo, double laterTempo, bool providesTempo)
    {
        auto session = open();
        EXPECT_TRUE (session);
        session.plugin->playHead.providesTempo = providesTempo;
        session.plugin->playHead.bpm = firstTempo;
        // This buffer refers to the input's samples without copying them. JUCE's constructor wants
        // writable pointers, hence the cast; render takes the buffer as const.
        const auto head = session.render (juce::AudioBuffer<float> (const_cast<float**> (input.getArrayOfReadPointers()), 2, 0, defaultBlock * 40));
        session.plugin->playHead.bpm = laterTempo;
        const auto tail = session.render (juce::AudioBuffer<float> (const_cast<float**> (input.getArrayOfReadPointers()), 2, defaultBlock * 40, defaultBlock * 80));

        juce::AudioBuffer<float> output (2, input.getNumSamples());

        for (int channel = 0; channel < 2; ++channel)
        {
            output.copyFrom (channel, 0, head, channel, 0, head.getNumSamples());
            output.copyFrom (channel, head.getNumSamples(), tail, channel, 0, tail.getNumSamples());
        }

        return output;
    };

    // The two references: a good tempo throughout, and a host that offers none at all.
    const auto steadyAt90 = renderWithTempi (90.0, 90.0, true);
    const auto withoutTempo = renderWithTempi (0.0, 0.0, false);

    for (const auto bad : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        // After 40 good blocks the bad value must change nothing. A bad value from the start has
        // no good one to fall back on, so it must sound just like a host without a tempo.
        const auto after90 = renderWithTempi (90.0, bad, true);
        const auto fromTheStart = renderWithTempi (bad, bad, true);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_TRUE (samplesEqual (after90, channel, steadyAt90, channel, 0, input.getNumSamples())) << bad;
            EXPECT_TRUE (samplesEqual (fromTheStart, channel, withoutTempo, channel, 0, input.getNumSamples())) << bad;
        }
    }
}

// Whatever reaches the spheres, the host gets no NaN, no infinity and no
// clip of them (hard clipping would turn them into full-scale DC).
TEST (Sound, NonFiniteSamplesNeverReachTheOutput)
{
    struct Case
    {
        const char* name;
        float mix;
        bool running;
    };

    for (const auto& c : { Case { "wet", 1.0f, true }, Case { "half wet", 0.5f, true }, Case { "bypassed", 1.0f, false } })
    {
        for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
        {
            auto session = open();
            ASSERT_TRUE (session);
            session.set ("Mix", c.mix);
            session.set ("Bypass", c.running ? 1.0f : 0.0f);

            // Quiet enough that nothing is clipped for real.
            session.render (noise (2, 24000, 9, 0.01f));

            auto poisoned = noise (2, defaultBlock * 4, 10, 0.01f);
            // Puts one bad sample into each channel and into different blocks: 100 lies in the
            // first, 700 in the second. Recovery from one is thus followed at once by another.
            poisoned.setSample (0, 100, bad);
            poisoned.setSample (1, 700, bad);
            const auto output = session.render (poisoned);

            for (int channel = 0; channel < 2; ++channel)
            {
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    const auto x = output.getSample (channel, i);
                    // The noise has a level of 0.01, so anything near full scale must come from a
                    // bad value that was clipped instead of removed.
                    ASSERT_TRUE (std::isfinite (x) && std::abs (x) < 0.9f) << c.name << ", " << bad << ": channel " << channel << ", sample " << i << " is " << x;
                }
            }

            // The input's good samples pass a rested effect untouched.
            if (! c.running)
            {
                // The sample just before the bad one. The 24000 samples rendered earlier have long
                // finished the bypass fade, so it must equal the input exactly.
                EXPECT_EQ (output.getSample (0, 99), poisoned.getSample (0, 99)) << bad;
            }
        }
    }
}

// "Delay Stereo" on a mono track: the one output carries the spheres of both
// sides, each as loud as with the option off.
TEST (Sound, MonoOutputHearsEverySphereAtItsLevelWithStereoDelays)
{
    const auto renderMono = [] (bool delayStereo)
    {
        auto session = open (1, 1);
        EXPECT_TRUE (session);
        session.set ("Spheres", 3.0f / 9.0f);
        session.set ("Delay Stereo", delayStereo ? 1.0f : 0.0f);
        settle (session, 1, defaultRate);
        return session.render (noise (1, 96000, 5));
    };

    const auto off = renderMono (false);
    const auto on = renderMono (true);

    // Past the first echoes, in stretches of a quarter second.
    for (int start = 24000; start + 12000 <= off.getNumSamples(); start += 12000)
    {
        const auto levelOff = energy (off, 0, start, 12000);
        const auto levelOn = energy (on, 0, start, 12000);
        ASSERT_GT (levelOff, 1.0e-3) << start;
        EXPECT_NEAR (10.0 * std::log10 (levelOn / levelOff), 0.0, 0.01) << start;
    }
}

// A host's tempo far outside any host's range is held to one the delays can
// take, and the first sphere echoes again once a normal tempo returns.
TEST (Sound, AnAbsurdHostTempoIsHeldAndANormalOneBringsTheEchoesBack)
{
    for (const auto absurd : { 1.0e-40, std::numeric_limits<double>::denorm_min(), 1.0e300 })
    {
        auto session = open();
        ASSERT_TRUE (session);
        session.set ("Spheres", 0.0f);
        session.set ("Delay Feedback", 0.0f);
        session.plugin->playHead.bpm = absurd;
        const auto during = session.render (noise (2, defaultBlock * 40, 6));

        session.plugin->playHead.bpm = 120.0;
        const auto gliding = session.render (silence (2, 96000));
        settle (session, 2, defaultRate);
        const auto after = session.render (impulse (2, 30000));

        for (const auto* output : { &during, &gliding, &after })
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < output->getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (output->getSample (channel, i))) << absurd << ", channel " << channel << ", sample " << i;

        // A quarter at 120 bpm and 48 kHz.
        EXPECT_EQ (firstAbove (after, 0, 1.0e-20f), 24000) << absurd;
        EXPECT_GT (energy (after, 0, 24000, 4000), 1.0e-6) << absurd;
    }
}

// "Host Reset" in the clearing options: a host that stops processing and
// resumes (JUCE's VST3 wrapper then resets the plug-in) finds the lines empty,
// while with the option off the echoes carry over.
TEST (Sound, HostResetClearsTheLinesOnlyWhenChosen)
{
    struct Case
    {
        const char* name;
        bool clearReset;
        bool throughReset;
    };

    for (const auto& c : { Case { "reset, Host Reset on", true, true },
                           Case { "stop and resume, Host Reset on", true, false },
                           Case { "reset, Host Reset off", false, true },
                           Case { "stop and resume, Host Reset off", false, false } })
    {
        test::clearSettingsBase();

        {
            SettingsStore store;
            store.loadProduct();
            store.setProductInt ("ClearStart", 0);
            store.setProductInt ("ClearReset", c.clearReset ? 1 : 0);
            ASSERT_TRUE (store.saveProduct());
        }

        auto session = open();
        ASSERT_TRUE (session);
        settle (session, 2, defaultRate);

        // An impulse, then the host stops and resumes before its echo (24000 samples) is due.
        session.render (impulse (2, 8192));

        if (c.throughReset)
            session.plugin->getInstance().reset();
        else
            session.prepare (defaultRate, defaultBlock);

        const auto resumed = session.render (silence (2, 24000));
        const auto echoAt = 24000 - 8192;

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (energy (resumed, channel, 0, echoAt - 2), 0.0) << c.name;
            EXPECT_EQ (energy (resumed, channel, echoAt - 2, 4000) > 1.0e-6, ! c.clearReset) << c.name << ", channel " << channel;
        }

        // Cleared or not, the next input echoes as ever.
        const auto later = session.render (impulse (2, 30000));
        EXPECT_GT (energy (later, 0, 24000, 4000), 1.0e-6) << c.name;
    }

    test::clearSettingsBase();
}

// The tail a host reads through JUCE's VST3 hosting covers the echoes of the
// settings in force: after it nothing audible is left of a loud burst, and
// it follows the feedback and the delay time.
TEST (Sound, TheReportedTailCoversTheEchoes)
{
    constexpr auto infinite = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
        double shortest;
        double longest;
    };

    const auto tailOf = [] (const Case& c)
    {
        auto session = open();
        EXPECT_TRUE (session);

        for (const auto& [name, value] : c.settings)
            session.set (name, value);

        settle (session, 2, defaultRate);
        const auto tail = session.plugin->getInstance().getTailLengthSeconds();

        if (! std::isfinite (tail))
            return tail;

        // A burst of loud noise, then silence for the tail and a half second more.
        const auto burst = (int) defaultRate / 4;
        const auto tailSamples = (int) std::ceil (tail * defaultRate);
        auto input = silence (2, burst + tailSamples + (int) defaultRate / 2);
        const auto loud = noise (2, burst, 8, 0.9f);

        for (int channel = 0; channel < 2; ++channel)
            input.copyFrom (channel, 0, loud, channel, 0, burst);

        const auto output = session.render (input);

        for (int channel = 0; channel < 2; ++channel)
        {
            // The tail is not much longer than it needs: its second half is
            // still above the inaudible line, and the one echo comes late in it.
            EXPECT_GT (output.getMagnitude (channel, burst + tailSamples / 2, tailSamples - tailSamples / 2), 1.0e-5) << c.name << ": the echoes last";
            EXPECT_LT (output.getMagnitude (channel, burst + tailSamples, output.getNumSamples() - burst - tailSamples), 1.0e-5) << c.name << ": " << tail << " s";
        }

        return tail;
    };

    // A host that reads the tail once must not cut the echoes of feedback
    // raised later: while the delays feed back, the tail has no end.
    const Case defaults { "the defaults", {}, infinite, infinite };
    const Case fullFeedback { "full feedback, 10 ms", { { "Delay Sync", 0.0f }, { "Delay Time", 0.0f }, { "Delay Feedback", 1.0f } }, infinite, infinite };
    const Case feedbackFromTheSpread { "no feedback but its spread", { { "Delay Feedback", 0.0f }, { "Delay Feedback Spread", 1.0f } }, infinite, infinite };
    const Case noFeedback { "no feedback", { { "Delay Feedback", 0.0f } }, 0.5, 1.0 };
    const Case longerDelay { "no feedback, 1/2 instead of 1/4", { { "Delay Feedback", 0.0f }, { "Delay Time", 9.5f / 14.0f } }, 1.0, 1.5 };
    const Case delaysOff { "delays off", { { "Delay Enable", 0.0f } }, 0.001, 0.5 };

    std::map<const char*, double> tails;

    for (const auto* c : { &defaults, &fullFeedback, &feedbackFromTheSpread, &noFeedback, &longerDelay, &delaysOff })
    {
        tails[c->name] = tailOf (*c);
        EXPECT_GE (tails[c->name], c->shortest) << c->name;
        EXPECT_LE (tails[c->name], c->longest) << c->name;
    }

    // A quarter note at 120 bpm is half a second: the one echo comes that much later.
    EXPECT_NEAR (tails[longerDelay.name] - tails[noFeedback.name], 0.5, 0.01);
}
