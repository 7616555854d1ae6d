#include "engine/dsp/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
// One lane per follower and channel; each lane runs the scalar operations in
// the scalar order. Lanes past the last follower follow zeros.
constexpr int maxLanes = 2 * maxFollowersTogether;

// The used samples of a stretch, gathered one row of lanes per sample so that
// the lanes' recursions read them side by side.
constexpr int rowsPerStretch = 32;

struct FollowerLanes
{
    alignas (32) double envelope[maxLanes] {};
    alignas (32) double attack[maxLanes] {};
    alignas (32) double release[maxLanes] {};
    alignas (32) float rows[rowsPerStretch][maxLanes];
    const float* samples[maxLanes] {};
    int lanes = 0;

    FollowerLanes (EnvelopeFollower* const* followers, const float* const* const* channels, int count) noexcept
        : lanes (2 * count)
    {
        for (int lane = 0; lane < lanes; ++lane)
        {
            const auto& follower = *followers[lane / 2];
            envelope[lane] = follower.envelope[lane % 2];
            attack[lane] = follower.attackCoefficient;
            release[lane] = follower.releaseCoefficient;
            samples[lane] = channels[lane / 2][lane % 2];
        }

        // The lanes past the last follower are never gathered: they follow zeros.
        for (auto& row : rows)
            std::fill (row + lanes, row + maxLanes, 0.0f);
    }

    // Only the samples met while the count-down from numSamples is even are
    // used: 0, 2, 4, ... for an even block length, 1, 3, 5, ... for an odd one.
    static int firstUsed (int numSamples) noexcept { return numSamples & 1; }
    static constexpr int samplesPerStretch = 2 * rowsPerStretch;

    // Gathers the rows of the stretch starting at the given sample; returns their number.
    int gather (int first, int numSamples) noexcept
    {
        const auto used = std::min (rowsPerStretch, (numSamples - first + 1) / 2);

        for (int lane = 0; lane < lanes; ++lane)
            for (int row = 0; row < used; ++row)
                rows[row][lane] = samples[lane][first + 2 * row];

        return used;
    }

    void storeInto (EnvelopeFollower* const* followers) const noexcept
    {
        for (int lane = 0; lane < lanes; ++lane)
            followers[lane / 2]->envelope[lane % 2] = envelope[lane];
    }
};

using TwoLevels = double __attribute__ ((vector_size (16)));
using TwoSamples = float __attribute__ ((vector_size (8)));
using FourLevels = double __attribute__ ((vector_size (32)));
using FourSamples = float __attribute__ ((vector_size (16)));

// The recursion over every used row, as many lanes to a vector as Lanes holds.
// Inlined into each caller, so that it is built for the caller's processor.
template <typename Lanes, typename Samples>
__attribute__ ((always_inline)) inline void followRows (FollowerLanes& lanes, int numSamples) noexcept
{
    constexpr int width = (int) (sizeof (Lanes) / sizeof (double));
    constexpr size_t vectors = (size_t) (maxLanes / width);
    Lanes envelope[vectors], attack[vectors], release[vectors];
    std::memcpy (envelope, lanes.envelope, sizeof (envelope));
    std::memcpy (attack, lanes.attack, sizeof (attack));
    std::memcpy (release, lanes.release, sizeof (release));

    for (int first = FollowerLanes::firstUsed (numSamples); first < numSamples; first += FollowerLanes::samplesPerStretch)
    {
        const auto used = lanes.gather (first, numSamples);

        for (int row = 0; row < used; ++row)
        {
            for (size_t v = 0; v < vectors; ++v)
            {
                Samples x;
                std::memcpy (&x, lanes.rows[row] + (size_t) width * v, sizeof (x));
                Lanes a;

                for (int lane = 0; lane < width; ++lane)
                    a[lane] = (double) std::abs (x[lane]);

                const auto e = envelope[v];
                envelope[v] = (e - a) * (a > e ? attack[v] : release[v]) + a;
            }
        }
    }

    std::memcpy (lanes.envelope, envelope, sizeof (envelope));
}

// Two lanes to a 16-byte vector: any x86-64 processor.
void followTwoLanesAtOnce (FollowerLanes& lanes, int numSamples) noexcept
{
    followRows<TwoLevels, TwoSamples> (lanes, numSamples);
}

// Four lanes to a 32-byte vector, the same operations on each: half the
// instructions where the processor has AVX.
__attribute__ ((target ("avx"))) void followFourLanesAtOnce (FollowerLanes& lanes, int numSamples) noexcept
{
    followRows<FourLevels, FourSamples> (lanes, numSamples);
}

const bool processorHasAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();
} // namespace

bool FollowerPaths::canFollowFourLanesAtOnce() noexcept
{
    return processorHasAvx;
}

void FollowerPaths::process (EnvelopeFollower* const* followers, const float* const* const* channels, int count, int numSamples, bool fourLanesAtOnce) noexcept
{
    FollowerLanes lanes (followers, channels, count);

    if (fourLanesAtOnce)
        followFourLanesAtOnce (lanes, numSamples);
    else
        followTwoLanesAtOnce (lanes, numSamples);

    lanes.storeInto (followers);
}

void processFollowersTogether (EnvelopeFollower* const* followers, const float* const* const* channels, int count, int numSamples) noexcept
{
    FollowerPaths::process (followers, channels, count, numSamples, processorHasAvx);
}

float EnvelopeFollower::getValue() noexcept
{
    const auto gain = gainSmoother.next();
    const auto level = (float) ((envelope[1] + envelope[0]) * 0.5 * (double) gain);
    return std::min (1.0f, level);
}
