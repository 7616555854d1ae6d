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
    ++gainGlideStarts;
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
    ++gainGlideStarts;
}

void EnvelopeFollower::process (int numSamples, const float* const* channels) noexcept
{
    EnvelopeFollower* const self[] = { this };
    processFollowersTogether (self, &channels, 1, numSamples);
}

void processFollowersTogether (EnvelopeFollower* const* followers, const float* const* const* channels, int count, int numSamples) noexcept
{
    // One lane per follower and channel.
    constexpr int maxLanes = 2 * maxFollowersTogether;
    const auto lanes = 2 * count;
    double envelope[maxLanes], attack[maxLanes], release[maxLanes];
    const float* samples[maxLanes];

    for (int lane = 0; lane < lanes; ++lane)
    {
        const auto& follower = *followers[lane / 2];
        envelope[lane] = follower.envelope[lane % 2];
        attack[lane] = follower.attackCoefficient;
        release[lane] = follower.releaseCoefficient;
        samples[lane] = channels[lane / 2][lane % 2];
    }

    // Only the samples met while the count-down from numSamples is even are
    // used: 0, 2, 4, ... for an even block length, 1, 3, 5, ... for an odd one.
    for (int i = numSamples & 1; i < numSamples; i += 2)
    {
        for (int lane = 0; lane < lanes; ++lane)
        {
            const auto a = (double) std::abs (samples[lane][i]);
            const auto e = envelope[lane];
            envelope[lane] = (e - a) * (a > e ? attack[lane] : release[lane]) + a;
        }
    }

    for (int lane = 0; lane < lanes; ++lane)
        followers[lane / 2]->envelope[lane % 2] = envelope[lane];
}

float EnvelopeFollower::getValue() noexcept
{
    const auto gain = gainSmoother.next();
    const auto level = (float) ((envelope[1] + envelope[0]) * 0.5 * (double) gain);
    return std::min (1.0f, level);
}
