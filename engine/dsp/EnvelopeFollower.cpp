#include "engine/dsp/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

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
// One lane per follower and channel, two lanes to a follower; each lane runs
// the scalar operations in the scalar order.
constexpr int maxLanes = 2 * maxFollowersTogether;

// The followers of a call and their samples, padded to the most a call takes:
// the places past the last follower repeat the first, so that every vector
// reads real numbers; their levels are never stored.
struct FollowerLanes
{
    EnvelopeFollower* followers[maxFollowersTogether];
    const float* samples[maxLanes];
    int count = 0;

    FollowerLanes (EnvelopeFollower* const* followersToRun, const float* const* const* channels, int followerCount) noexcept
        : count (followerCount)
    {
        for (int i = 0; i < maxFollowersTogether; ++i)
        {
            const auto from = i < count ? i : 0;
            followers[i] = followersToRun[from];
            samples[2 * i] = channels[from][0];
            samples[2 * i + 1] = channels[from][1];
        }
    }

    // Only the samples met while the count-down from numSamples is even are
    // used: 0, 2, 4, ... for an even block length, 1, 3, 5, ... for an odd one.
    static int firstUsed (int numSamples) noexcept { return numSamples & 1; }
};

// Four used rows span eight samples of every lane.
constexpr int samplesPerFourRows = 8;

// Two lanes to a 16-byte vector: any x86-64 processor.
struct TwoLanes
{
    using Levels = __m128d;
    static constexpr int width = 2;

    // The magnitudes of four used rows of the vector's lanes, from sample first on.
    static void loadFourRows (const float* const* samples, int first, Levels* rows) noexcept
    {
        const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));

        for (int half = 0; half < 2; ++half)
        {
            const auto a = _mm_loadu_ps (samples[0] + first + 4 * half);
            const auto b = _mm_loadu_ps (samples[1] + first + 4 * half);
            rows[2 * half] = _mm_cvtps_pd (_mm_and_ps (_mm_unpacklo_ps (a, b), magnitude));
            rows[2 * half + 1] = _mm_cvtps_pd (_mm_and_ps (_mm_unpackhi_ps (a, b), magnitude));
        }
    }
};

// Four lanes to a 32-byte vector, the same operations on each: half the
// instructions where the processor has AVX.
struct FourLanes
{
    using Levels = __m256d;
    static constexpr int width = 4;

    __attribute__ ((target ("avx"))) static void loadFourRows (const float* const* samples, int first, Levels* rows) noexcept
    {
        const auto magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        const auto a = _mm256_loadu_ps (samples[0] + first);
        const auto b = _mm256_loadu_ps (samples[1] + first);
        const auto c = _mm256_loadu_ps (samples[2] + first);
        const auto d = _mm256_loadu_ps (samples[3] + first);

        // Each half: the even samples of a and b, then of c and d.
        const auto ab = _mm256_and_ps (_mm256_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0)), magnitude);
        const auto cd = _mm256_and_ps (_mm256_shuffle_ps (c, d, _MM_SHUFFLE (2, 0, 2, 0)), magnitude);

        // Rows 0 and 2 in the halves of one, rows 1 and 3 in the other's.
        const auto evenRows = _mm256_shuffle_ps (ab, cd, _MM_SHUFFLE (2, 0, 2, 0));
        const auto oddRows = _mm256_shuffle_ps (ab, cd, _MM_SHUFFLE (3, 1, 3, 1));
        rows[0] = _mm256_cvtps_pd (_mm256_castps256_ps128 (evenRows));
        rows[1] = _mm256_cvtps_pd (_mm256_castps256_ps128 (oddRows));
        rows[2] = _mm256_cvtps_pd (_mm256_extractf128_ps (evenRows, 1));
        rows[3] = _mm256_cvtps_pd (_mm256_extractf128_ps (oddRows, 1));
    }
};

// One step of every lane of a vector.
template <typename Levels>
__attribute__ ((always_inline)) inline void follow (Levels& envelope, const Levels& a, const Levels& attack, const Levels& release) noexcept
{
    const auto e = envelope;
    envelope = (e - a) * (a > e ? attack : release) + a;
}

// The recursion over every used row, as many lanes to a vector as Width
// holds. The rows' samples are loaded four rows at a time, between the
// recursion's steps, so the loads run in the shadow of its latency; each row
// steps every vector in turn, so the vectors' recursions overlap. Inlined
// into each caller, so that it is built for the caller's processor.
template <typename Width>
__attribute__ ((always_inline)) inline void followRows (const FollowerLanes& lanes, int numSamples) noexcept
{
    using Levels = typename Width::Levels;
    constexpr int followersPerVector = Width::width / 2;
    constexpr size_t vectors = (size_t) (maxLanes / Width::width);
    Levels envelope[vectors], attack[vectors], release[vectors];

    for (size_t v = 0; v < vectors; ++v)
    {
        for (int i = 0; i < followersPerVector; ++i)
        {
            const auto& follower = *lanes.followers[(size_t) followersPerVector * v + (size_t) i];

            for (int channel = 0; channel < 2; ++channel)
            {
                envelope[v][2 * i + channel] = follower.envelope[channel];
                attack[v][2 * i + channel] = follower.attackCoefficient;
                release[v][2 * i + channel] = follower.releaseCoefficient;
            }
        }
    }

    auto first = FollowerLanes::firstUsed (numSamples);

    for (; first + samplesPerFourRows <= numSamples; first += samplesPerFourRows)
    {
        Levels rows[vectors][4];

        for (size_t v = 0; v < vectors; ++v)
            Width::loadFourRows (lanes.samples + (size_t) Width::width * v, first, rows[v]);

        for (int row = 0; row < 4; ++row)
            for (size_t v = 0; v < vectors; ++v)
                follow (envelope[v], rows[v][row], attack[v], release[v]);
    }

    for (; first < numSamples; first += 2)
    {
        for (size_t v = 0; v < vectors; ++v)
        {
            Levels a {};

            for (int lane = 0; lane < Width::width; ++lane)
                a[lane] = (double) std::abs (lanes.samples[(size_t) Width::width * v + (size_t) lane][first]);

            follow (envelope[v], a, attack[v], release[v]);
        }
    }

    for (int i = 0; i < lanes.count; ++i)
    {
        const auto v = (size_t) (i / followersPerVector);
        const auto lane = 2 * (i % followersPerVector);
        lanes.followers[i]->envelope[0] = envelope[v][lane];
        lanes.followers[i]->envelope[1] = envelope[v][lane + 1];
    }
}

// Flattened, so that the row loader, built for the same processor as its
// caller, is inlined once followRows is.
__attribute__ ((flatten)) void followTwoLanesAtOnce (const FollowerLanes& lanes, int numSamples) noexcept
{
    followRows<TwoLanes> (lanes, numSamples);
}

__attribute__ ((flatten, target ("avx"))) void followFourLanesAtOnce (const FollowerLanes& lanes, int numSamples) noexcept
{
    followRows<FourLanes> (lanes, numSamples);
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
    if (count <= 0)
        return;

    const FollowerLanes lanes (followers, channels, count);

    if (fourLanesAtOnce)
        followFourLanesAtOnce (lanes, numSamples);
    else
        followTwoLanesAtOnce (lanes, numSamples);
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
