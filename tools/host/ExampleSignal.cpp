#include "tools/host/ExampleSignal.h"

juce::AudioBuffer<float> makeExampleSignal (double sampleRate, double seconds)
{
    const auto numSamples = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> signal (2, numSamples);
    signal.clear();

    const auto at = [sampleRate] (double time)
    { return (int) (time * sampleRate); };
    juce::Random random (2026); // fixed seed: the example is the same on every run

    // Clicks: a single full-scale sample every half second in the first two seconds.
    for (double time = 0.0; time < juce::jmin (2.0, seconds); time += 0.5)
        for (int channel = 0; channel < 2; ++channel)
            signal.setSample (channel, at (time), 0.9f);

    // Noise bursts: 50 ms of decaying noise at 2.5 s and 3 s.
    for (double start : { 2.5, 3.0 })
    {
        const auto length = at (0.05);

        for (int i = 0; i < length && at (start) + i < numSamples; ++i)
        {
            const auto envelope = 1.0f - (float) i / (float) length;

            for (int channel = 0; channel < 2; ++channel)
                signal.setSample (channel, at (start) + i, 0.5f * envelope * (random.nextFloat() * 2.0f - 1.0f));
        }
    }

    // A one-second A minor chord from 4 s, with a short fade in and out.
    const double frequencies[] = { 220.0, 261.63, 329.63 };
    const auto chordStart = at (4.0);
    const auto chordLength = at (1.0);
    const auto fade = at (0.01);

    for (int i = 0; i < chordLength && chordStart + i < numSamples; ++i)
    {
        const auto time = (double) i / sampleRate;
        auto sample = 0.0;

        for (auto frequency : frequencies)
            sample += std::sin (juce::MathConstants<double>::twoPi * frequency * time);

        const auto envelope = juce::jmin (1.0, (double) i / fade, (double) (chordLength - i) / fade);

        for (int channel = 0; channel < 2; ++channel)
            signal.setSample (channel, chordStart + i, (float) (0.2 * sample * envelope));
    }

    return signal;
}
