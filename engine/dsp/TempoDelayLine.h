#pragma once

#include "engine/dsp/DelayDivision.h"
#include "engine/dsp/LinearSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Stereo feedback delay of one sphere with a free or tempo-synced time.
    Time and feedback glide; the output is the delayed signal only. */
class TempoDelayLine
{
public:
    static constexpr int ringSize = 1 << 20;

    // Both read taps (n and n + 1 samples back) must stay behind the write position.
    static constexpr float longestDelay = (float) (ringSize - 2);

    /** Allocates and clears the ring (8 MiB); throws std::bad_alloc when it cannot. */
    TempoDelayLine();

    void prepare (double newSampleRate) noexcept;

    /** Retargets the delay glide: the synced division at the current tempo, or the given seconds. */
    void setDelayTime (double seconds) noexcept;

    /** Empties the ring and the feedback memory. */
    void clear() noexcept;

    /** Replaces one stereo input sample by the delayed output. */
    void processSample (float& left, float& right) noexcept;

    /** processSample over a block, with a faster loop once no glide runs. */
    void process (float* left, float* right, int numSamples) noexcept;

    juce::AudioBuffer<float> buffer;
    int32_t mask = ringSize - 1;
    uint32_t writePosition = (uint32_t) (ringSize - 1);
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
    void processSteady (float* left, float* right, int numSamples) noexcept;
};

inline void TempoDelayLine::processSample (float& left, float& right) noexcept
{
    auto* const ring0 = buffer.getWritePointer (0);
    auto* const ring1 = buffer.getWritePointer (1);

    --writePosition;
    const auto writeIndex = writePosition & (uint32_t) mask;

    const auto feedback = feedbackSmoother.next();
    ring0[writeIndex] = feedback * lastOutput[0] + left;
    ring1[writeIndex] = feedbackSmoother.getCurrent() * lastOutput[1] + right;

    if (clampWritten)
    {
        ring0[writeIndex] = juce::jlimit (-1.0f, 1.0f, ring0[writeIndex]);
        ring1[writeIndex] = juce::jlimit (-1.0f, 1.0f, ring1[writeIndex]);
    }

    const auto delay = std::min (delaySmoother.next(), longestDelay);
    const auto whole = (int32_t) delay;
    const auto frac = delay - (float) whole;

    const auto newer = (writePosition + (uint32_t) whole) & (uint32_t) mask;
    const auto older = (newer + 1) & (uint32_t) mask;

    left = frac * ring0[older] + (1.0f - frac) * ring0[newer];
    right = frac * ring1[older] + (1.0f - frac) * ring1[newer];

    lastOutput[0] = left;
    lastOutput[1] = right;
}
