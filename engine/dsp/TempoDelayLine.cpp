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
