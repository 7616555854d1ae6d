#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** One gain ramp of the bypass cross-fade. */
struct BypassRamp
{
    void apply (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    bool isFinished() const noexcept { return fadeOut != 0 ? gain <= floor : gain >= 1.0f; }
    void restart() noexcept { gain = fadeOut != 0 ? 1.0f : floor; }
    void finish() noexcept { gain = fadeOut != 0 ? floor : 1.0f; }

    float step = 0.01f;
    float gain = 1.0f;
    float floor = 0.0f;
    int32_t fadeOut = 0;
};

/** Fades between the processed and the dry signal when the bypass changes,
    and reports when the bypass has completely taken over.
*/
struct BypassCrossfade
{
    BypassCrossfade() noexcept { prepare (44100.0, 10.0); }

    void prepare (double sampleRate, double milliseconds) noexcept;
    void setBypassed (bool bypass) noexcept;
    void process (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, int numSamples) noexcept;

    BypassRamp wetFadeIn, dryFadeIn, wetFadeOut, dryFadeOut;
    bool bypassed = false;
    bool fullyBypassed = false;
};

/** Adds channels 0 and 1 of source into destination and marks both as not clear. */
void addStereoBuffer (juce::AudioBuffer<float>& destination, juce::AudioBuffer<float>& source, int numSamples) noexcept;
