#include "engine/dsp/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

EnvelopeFollower::EnvelopeFollower() noexcept
{
    setAttackTime (5.0);
    setReleaseTime (100.0);
    gainSmoother.reset (44100.0, 0.001);
    gainSmoother.setTarget (1.0f);
}

void EnvelopeFollower::prepare (int newSampleRate, double newAttackMs, double newReleaseMs, double gain) noexcept
{
    sampleRate = newSampleRate;
    setAttackTime (newAttackMs);
    setReleaseTime (newReleaseMs);
    gainSmoother.reset (sampleRate, 0.001);
    gainSmoother.setTarget ((float) gain);
}

double EnvelopeFollower::coefficientFor (double& ms) const noexcept
{
    if (ms <= 0.0)
        ms = 0.01;

    return std::pow (0.01, 1.0 / (ms * sampleRate * 0.001));
}

void EnvelopeFollower::setAttackTime (double ms) noexcept
{
    attackCoefficient = coefficientFor (ms);
    attackMs = ms;
}

void EnvelopeFollower::setReleaseTime (double ms) noexcept
{
    releaseCoefficient = coefficientFor (ms);
    releaseMs = ms;
}

void EnvelopeFollower::setGain (double gain) noexcept
{
    gainSmoother.setTarget ((float) gain);
}

void EnvelopeFollower::process (int numSamples, const float* const* channels) noexcept
{
    // Only the samples met while the count-down is even are used: 0, 2, 4, ...
    // for an even block length, 1, 3, 5, ... for an odd one.
    const auto first = numSamples & 1;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = channels[channel];
        auto e = envelope[channel];

        for (int i = first; i < numSamples; i += 2)
        {
            const auto a = (double) std::abs (samples[i]);
            e = (e - a) * (a > e ? attackCoefficient : releaseCoefficient) + a;
        }

        envelope[channel] = e;
    }
}

float EnvelopeFollower::getValue() noexcept
{
    const auto gain = gainSmoother.next();
    const auto level = (float) ((envelope[1] + envelope[0]) * 0.5 * (double) gain);
    return std::min (1.0f, level);
}
