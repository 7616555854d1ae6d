#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

namespace test
{
/** White noise, uniform in -level .. level, the same for the same seed. */
inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, unsigned seed, float level)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> distribution (-level, level);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, distribution (random));

    return buffer;
}
} // namespace test
