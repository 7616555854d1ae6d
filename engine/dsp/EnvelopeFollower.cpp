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

namespace
{
// One lane per follower and channel, two lanes to a vector; each lane runs the
// scalar operations in the scalar order. Lanes past the last follower follow zeros.
using LanePair = double __attribute__ ((vector_size (16)));
constexpr int maxLanes = 2 * maxFollowersTogether;
constexpr int lanePairs = maxLanes / 2;

// The used samples of a stretch, gathered one row of lanes per sample so that
// the lanes' recursions read them side by side.
constexpr int rowsPerStretch = 32;
} // namespace

void processFollowersTogether (EnvelopeFollower* const* followers, const float* const* const* channels, int count, int numSamples) noexcept
{
    const auto lanes = 2 * count;
    LanePair envelope[lanePairs] {}, attack[lanePairs] {}, release[lanePairs] {};
    const float* samples[maxLanes];

    for (int lane = 0; lane < lanes; ++lane)
    {
        const auto& follower = *followers[lane / 2];
        envelope[lane / 2][lane % 2] = follower.envelope[lane % 2];
        attack[lane / 2][lane % 2] = follower.attackCoefficient;
        release[lane / 2][lane % 2] = follower.releaseCoefficient;
        samples[lane] = channels[lane / 2][lane % 2];
    }

    alignas (16) float rows[rowsPerStretch][maxLanes];

    // Only the samples met while the count-down from numSamples is even are
    // used: 0, 2, 4, ... for an even block length, 1, 3, 5, ... for an odd one.
    for (int first = numSamples & 1; first < numSamples; first += 2 * rowsPerStretch)
    {
        const auto used = std::min (rowsPerStretch, (numSamples - first + 1) / 2);

        for (int lane = 0; lane < lanes; ++lane)
            for (int row = 0; row < used; ++row)
                rows[row][lane] = samples[lane][first + 2 * row];

        for (int lane = lanes; lane < maxLanes; ++lane)
            for (int row = 0; row < used; ++row)
                rows[row][lane] = 0.0f;

        for (int row = 0; row < used; ++row)
        {
            for (int pair = 0; pair < lanePairs; ++pair)
            {
                const LanePair a = { (double) std::abs (rows[row][2 * pair]), (double) std::abs (rows[row][2 * pair + 1]) };
                const auto e = envelope[pair];
                envelope[pair] = (e - a) * (a > e ? attack[pair] : release[pair]) + a;
            }
        }
    }

    for (int lane = 0; lane < lanes; ++lane)
        followers[lane / 2]->envelope[lane % 2] = envelope[lane / 2][lane % 2];
}

float EnvelopeFollower::getValue() noexcept
{
    const auto gain = gainSmoother.next();
    const auto level = (float) ((envelope[1] + envelope[0]) * 0.5 * (double) gain);
    return std::min (1.0f, level);
}
