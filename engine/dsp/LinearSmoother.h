#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

/** A value that moves linearly to a target in a fixed number of steps.

    Plain value type for the audio path: no allocation, no locks, no virtuals.
    Whenever countdown is 0 or less, current equals target.
*/
struct LinearSmoother
{
    void setTarget (float newTarget) noexcept;

    /** Starts a fresh full-length ramp from the current value to the target,
        as a retarget to a new value and back would. */
    void restartRamp() noexcept;
    float next() noexcept;
    float getCurrent() const noexcept { return current; }
    void reset (double newSampleRate, double rampSeconds) noexcept;
    void snapToTarget (float value) noexcept;

    bool isRamping() const noexcept { return countdown > 0; }

    /** Multiplies both channels by the ramp, one step per frame: channel 0
        takes next(), channel 1 the same value. Unrolled by four. */
    void applyGain (float* channel0, float* channel1, int numSamples) noexcept;

    /** Retargets to a value stored by another thread. When the value changed
        and came back since the last call, each of those retargets would have
        restarted the ramp, so it restarts here too. */
    void follow (float stored, bool changedSinceLastCall) noexcept;

    double sampleRate = 44100.0;
    float current = 0.01f;
    float target = 0.01f;
    float step = 0.0f;
    int32_t countdown = -1;
    int32_t stepsToTarget = 441;
};

inline void LinearSmoother::setTarget (float newTarget) noexcept
{
    // != is true for NaN on either side, so a NaN always counts as a change.
    if (! (newTarget != target))
        return;

    target = newTarget;
    restartRamp();
}

inline void LinearSmoother::restartRamp() noexcept
{
    countdown = stepsToTarget;

    if (stepsToTarget > 0)
        step = (target - current) / (float) stepsToTarget;
    else
        current = target;
}

inline float LinearSmoother::next() noexcept
{
    if (countdown > 0)
    {
        --countdown;

        // The last step lands exactly on the target, whatever rounding the steps gathered.
        if (countdown > 0)
            current += step;
        else
            current = target;
    }

    return current;
}

inline void LinearSmoother::applyGain (float* channel0, float* channel1, int numSamples) noexcept
{
    int i = 0;

    for (; i + 4 <= numSamples; i += 4)
    {
        channel0[i] *= next();
        channel1[i] *= getCurrent();
        channel0[i + 1] *= next();
        channel1[i + 1] *= getCurrent();
        channel0[i + 2] *= next();
        channel1[i + 2] *= getCurrent();
        channel0[i + 3] *= next();
        channel1[i + 3] *= getCurrent();
    }

    for (; i < numSamples; ++i)
    {
        channel0[i] *= next();
        channel1[i] *= getCurrent();
    }
}

inline void LinearSmoother::follow (float stored, bool changedSinceLastCall) noexcept
{
    if (changedSinceLastCall && ! (stored != target))
        restartRamp();
    else
        setTarget (stored);
}

inline void LinearSmoother::reset (double newSampleRate, double rampSeconds) noexcept
{
    sampleRate = newSampleRate;

    // A rate no host uses could ask for more steps than the counter holds.
    const auto steps = newSampleRate * rampSeconds;
    stepsToTarget = steps >= 1.0 ? (int32_t) std::min (steps, (double) std::numeric_limits<int32_t>::max()) : 0;
    countdown = -1;
    current = target;
}

inline void LinearSmoother::snapToTarget (float value) noexcept
{
    setTarget (value);
    countdown = -1;
    current = target;
}
