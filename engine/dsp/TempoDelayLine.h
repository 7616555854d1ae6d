#pragma once

#include "engine/dsp/DelayDivision.h"
#include "engine/dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Stereo feedback delay of one sphere with a free or tempo-synced time.
    Time and feedback glide; the output is the delayed signal only.

    The ring (8 MiB) is allocated and zeroed by the first prepare, off the
    audio thread, so that a line that never plays costs nothing. A clear
    takes the same time whatever the ring's size: the line remembers how many
    samples were written since, and reads silence further back. */
class TempoDelayLine
{
public:
    static constexpr int ringSize = 1 << 20;

    // Both read taps (n and n + 1 samples back) must stay behind the write position.
    static constexpr float longestDelay = (float) (ringSize - 2);

    /** Synced times take the tempo held to this range, wider than any host's,
        so that a host's absurd tempo gives a finite time. */
    static constexpr double lowestTempo = 1.0;
    static constexpr double highestTempo = 1000.0;

    /** Delay targets are held to 0 .. this many samples (a thousand rings):
        finite for every finite time and rate, and beyond every delay the
        mapping asks for at a tempo in range. */
    static constexpr double longestTarget = 1073741824.0;

    TempoDelayLine() noexcept;

    /** Allocates the ring and zeroes every page of it, once; false when the
        memory cannot be had, and a later call tries again. prepare calls it. */
    bool allocateRing() noexcept;

    /** Which of several lines running side by side this is, set before the ring
        is allocated. All lines write the same positions in step: rings placed at
        the same offset within a memory page would put every line's samples of
        one frame into the same few cache sets, evicting each other. */
    int cacheSlot = 0;

    /** Adopts a sample rate and the glide time; allocates the ring on first use.
        False when the line still has no ring: it must not process then. */
    bool prepare (double newSampleRate) noexcept;

    /** Retargets the delay glide: the synced division at the current tempo, or the given seconds. */
    void setDelayTime (double seconds) noexcept;

    /** Silences the ring and the feedback memory, at a fixed small cost. */
    void clear() noexcept;

    /** True when nothing was written since the last clear. */
    bool isClear() const noexcept { return writtenSinceClear == 0; }

    /** Replaces one stereo input sample by the delayed output. The ring must be allocated. */
    void processSample (float& left, float& right) noexcept;

    /** processSample over a block, each output then multiplied by outputGain
        (a steady gain that follows the line costs no pass of its own). The
        ring must be allocated. */
    void process (float* left, float* right, int numSamples, float outputGain = 1.0f) noexcept;

    /** Asks the processor's caches for the ring samples the next block of this
        length will read and write. Called after a block, the fetch from memory
        overlaps the rest of that block and the host's time until the next one.
        Changes nothing. */
    void prefetch (int numSamples) const noexcept;

    juce::HeapBlock<float> ring;
    float* channels[2] = { nullptr, nullptr };
    int32_t mask = ringSize - 1;
    uint32_t writePosition = (uint32_t) (ringSize - 1);

    // Ring samples written since the last clear, at most ringSize: reads further
    // back than this see silence, as a zeroed ring would give.
    uint32_t writtenSinceClear = 0;

    double sampleRate = 44100.0;
    float rampSeconds = 0.1f;
    LinearSmoother feedbackSmoother;
    float lastOutput[2] = { 0.0f, 0.0f };
    LinearSmoother delaySmoother;
    bool clampWritten = false;
    bool sync = false;
    int32_t division = 0;
    double tempo = 120.001;
    double beats[DelayDivision::count];

private:
    template <bool checkWritten>
    int processGliding (float* left, float* right, int numSamples, float outputGain) noexcept;

    template <bool checkWritten>
    void processSteady (float* left, float* right, int numSamples, float outputGain) noexcept;

    struct SteadyTaps
    {
        float feedback, frac, newerWeight, outputGain;
    };

    void runSteadyBlock (float* write, const float* newer, float* io, int numSamples, SteadyTaps taps, float& last) noexcept;

    // True when a read up to the given delay finds only samples written since the last clear.
    bool readsOnlyWritten (float furthestDelay) const noexcept
    {
        return writtenSinceClear >= (uint32_t) ringSize
               || (furthestDelay >= 0.0f && furthestDelay + 2.0f < (float) writtenSinceClear);
    }
};

namespace TempoDelayLineDetail
{
// One ring sample, or silence when it was not written since the last clear.
inline float readWritten (const float* channel, uint32_t index, uint32_t position, uint32_t written, uint32_t mask) noexcept
{
    return ((index - position) & mask) < written ? channel[index] : 0.0f;
}
} // namespace TempoDelayLineDetail

inline void TempoDelayLine::processSample (float& left, float& right) noexcept
{
    auto* const ring0 = channels[0];
    auto* const ring1 = channels[1];
    const auto ringMask = (uint32_t) mask;

    --writePosition;
    const auto writeIndex = writePosition & ringMask;

    const auto feedback = feedbackSmoother.next();
    ring0[writeIndex] = feedback * lastOutput[0] + left;
    ring1[writeIndex] = feedbackSmoother.getCurrent() * lastOutput[1] + right;

    if (clampWritten)
    {
        ring0[writeIndex] = juce::jlimit (-1.0f, 1.0f, ring0[writeIndex]);
        ring1[writeIndex] = juce::jlimit (-1.0f, 1.0f, ring1[writeIndex]);
    }

    writtenSinceClear = std::min (writtenSinceClear + 1, (uint32_t) ringSize);

    const auto delay = std::min (delaySmoother.next(), longestDelay);
    const auto whole = (int32_t) delay;
    const auto frac = delay - (float) whole;

    const auto newer = (writePosition + (uint32_t) whole) & ringMask;
    const auto older = (newer + 1) & ringMask;

    using TempoDelayLineDetail::readWritten;
    left = frac * readWritten (ring0, older, writePosition, writtenSinceClear, ringMask)
           + (1.0f - frac) * readWritten (ring0, newer, writePosition, writtenSinceClear, ringMask);
    right = frac * readWritten (ring1, older, writePosition, writtenSinceClear, ringMask)
            + (1.0f - frac) * readWritten (ring1, newer, writePosition, writtenSinceClear, ringMask);

    lastOutput[0] = left;
    lastOutput[1] = right;
}
