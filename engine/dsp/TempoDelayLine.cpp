#include "engine/dsp/TempoDelayLine.h"

TempoDelayLine::TempoDelayLine()
    : buffer (2, ringSize)
{
    buffer.setNotClear();
    buffer.clear();
    feedbackSmoother.snapToTarget (0.0f);

    for (int index = 0; index < DelayDivision::count; ++index)
        beats[index] = DelayDivision::beats[index];
}

void TempoDelayLine::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    rampSeconds = 0.707f;
    lastOutput[0] = lastOutput[1] = 0.0f;
    delaySmoother.reset (newSampleRate, (double) rampSeconds);
    feedbackSmoother.reset (newSampleRate, (double) rampSeconds);
}

void TempoDelayLine::setDelayTime (double seconds) noexcept
{
    float target;

    if (sync)
    {
        const auto beatSeconds = (float) (60.0 / tempo * beats[division]);
        target = (float) ((double) beatSeconds * sampleRate);
    }
    else
    {
        target = (float) (seconds * sampleRate);
    }

    delaySmoother.setTarget (target);
}

void TempoDelayLine::clear() noexcept
{
    buffer.clear();
    lastOutput[0] = lastOutput[1] = 0.0f;
}

void TempoDelayLine::process (float* left, float* right, int numSamples) noexcept
{
    int i = 0;

    for (; i < numSamples && (delaySmoother.isRamping() || feedbackSmoother.isRamping()); ++i)
        processSample (left[i], right[i]);

    if (i < numSamples)
        processSteady (left + i, right + i, numSamples - i);
}

void TempoDelayLine::processSteady (float* __restrict left, float* __restrict right, int numSamples) noexcept
{
    // processSample with the idle smoothers' values and the read offsets taken once.
    buffer.setNotClear();
    // The ring and the block never overlap.
    float* __restrict const ring0 = buffer.getWritePointer (0);
    float* __restrict const ring1 = buffer.getWritePointer (1);
    const auto ringMask = (uint32_t) mask;

    const auto feedback = feedbackSmoother.getCurrent();
    const auto delay = std::min (delaySmoother.getCurrent(), longestDelay);
    const auto whole = (uint32_t) (int32_t) delay;
    const auto frac = delay - (float) (int32_t) delay;
    const auto newerWeight = 1.0f - frac;

    auto position = writePosition;
    auto last0 = lastOutput[0];
    auto last1 = lastOutput[1];

    for (int k = 0; k < numSamples; ++k)
    {
        --position;
        const auto writeIndex = position & ringMask;
        ring0[writeIndex] = feedback * last0 + left[k];
        ring1[writeIndex] = feedback * last1 + right[k];

        if (clampWritten)
        {
            ring0[writeIndex] = juce::jlimit (-1.0f, 1.0f, ring0[writeIndex]);
            ring1[writeIndex] = juce::jlimit (-1.0f, 1.0f, ring1[writeIndex]);
        }

        const auto newer = (position + whole) & ringMask;
        const auto older = (newer + 1) & ringMask;
        last0 = frac * ring0[older] + newerWeight * ring0[newer];
        last1 = frac * ring1[older] + newerWeight * ring1[newer];
        left[k] = last0;
        right[k] = last1;
    }

    writePosition = position;
    lastOutput[0] = last0;
    lastOutput[1] = last1;
}
