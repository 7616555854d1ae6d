/*
 * Blends a processed and a dry buffer through linear gain ramps that keep their position from
 * block to block. setBypassed restarts the two ramps of the new direction, and process scales both
 * buffers in place and sums them into wet until that pair has finished. From then on wet is left
 * untouched or replaced by dry.
 */
#include "engine/dsp/BypassCrossfade.h"

void BypassRamp::apply (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    buffer.setNotClear();

    const auto numChannels = buffer.getNumChannels();
    auto* const* channels = buffer.getArrayOfWritePointers();

    if (fadeOut != 0)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // Clamping before the multiply keeps the applied gain at floor or above; gain may
            // still end the block one step below floor, which isFinished accepts.
            if (gain < floor)
                gain = floor;

            for (int c = 0; c < numChannels; ++c)
                channels[c][i] *= gain;

            gain -= step;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (gain < 1.0f)
                for (int c = 0; c < numChannels; ++c)
                    channels[c][i] *= gain;

            gain += step;
        }
    }
}

void BypassCrossfade::prepare (double sampleRate, double milliseconds) noexcept
{
    // Change per sample: 10 ms at 44100 Hz spans 441 samples, a step of about 0.00227.
    const auto step = 1.0f / ((float) milliseconds / 1000.0f * (float) sampleRate);

    for (auto* ramp : { &wetFadeIn, &dryFadeIn, &wetFadeOut, &dryFadeOut })
        ramp->step = step;

    wetFadeIn.fadeOut = 0;
    dryFadeIn.fadeOut = 0;
    wetFadeOut.fadeOut = 1;
    dryFadeOut.fadeOut = 1;

    // With every ramp at its end, no fade runs until setBypassed changes the state.
    for (auto* ramp : { &wetFadeIn, &dryFadeIn, &wetFadeOut, &dryFadeOut })
        ramp->finish();
}

void BypassCrossfade::setBypassed (bool bypass) noexcept
{
    // A repeated call must not restart a running fade.
    if (bypass == bypassed)
        return;

    bypassed = bypass;
    fullyBypassed = false;

    if (bypass)
    {
        wetFadeOut.restart();
        dryFadeIn.restart();
    }
    else
    {
        wetFadeIn.restart();
        dryFadeOut.restart();
    }
}

void BypassCrossfade::process (juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, int numSamples) noexcept
{
    if (bypassed)
    {
        // Ramps that end inside a block are noticed on the next call, so fullyBypassed rises only
        // after the whole fade has been output.
        if (wetFadeOut.isFinished() && dryFadeIn.isFinished())
        {
            wet.clear();
            addStereoBuffer (wet, dry, numSamples);
            fullyBypassed = true;
            return;
        }

        wetFadeOut.apply (wet, numSamples);
        dryFadeIn.apply (dry, numSamples);
    }
    else
    {
        if (wetFadeIn.isFinished() && dryFadeOut.isFinished())
            return;

        wetFadeIn.apply (wet, numSamples);
        dryFadeOut.apply (dry, numSamples);
    }

    addStereoBuffer (wet, dry, numSamples);
}

void addStereoBuffer (juce::AudioBuffer<float>& destination, juce::AudioBuffer<float>& source, int numSamples) noexcept
{
    destination.setNotClear();
    source.setNotClear();

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::add (destination.getWritePointer (channel, 0),
                                          source.getReadPointer (channel, 0),
                                          numSamples);
}
