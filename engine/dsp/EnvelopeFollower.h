#pragma once

#include "engine/dsp/LinearSmoother.h"

#include <cstdint>

/** Stereo peak follower of one sphere, for the visualiser: separate attack and
    release, run on every other sample, with an output gain gliding over 1 ms. */
class EnvelopeFollower
{
public:
    EnvelopeFollower() noexcept;

    void prepare (int newSampleRate, double newAttackMs, double newReleaseMs, double gain) noexcept;
    void setAttackTime (double ms) noexcept;
    void setReleaseTime (double ms) noexcept;
    void setGain (double gain) noexcept;

    /** Follows channels 0 and 1 of a block. */
    void process (int numSamples, const float* const* channels) noexcept;

    /** The display level, 0 to 1; advances the gain glide by one step. */
    float getValue() noexcept;

    double envelope[2] = { 0.0, 0.0 };
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double attackMs = 10.0;
    double releaseMs = 10.0;
    double sampleRate = 44100.0;
    LinearSmoother gainSmoother;
    /** Counts the glides prepare and setGain start, so a reader that runs
        the glide elsewhere knows when to take it over. */
    uint32_t gainGlideStarts = 0;

private:
    double coefficientFor (double& ms) const noexcept;
};

/** The most followers processFollowersTogether takes in one call. */
constexpr int maxFollowersTogether = 10;

/** Each follower's process on its own block, all in one pass: the levels are
    exactly those of separate calls, but the independent recursions of the
    followers and channels run side by side instead of one after another. */
void processFollowersTogether (EnvelopeFollower* const* followers, const float* const* const* channels, int count, int numSamples) noexcept;

/** The two builds of processFollowersTogether, both giving its numbers: two
    lanes to a vector on any x86-64 processor, four where it has AVX.
    processFollowersTogether takes the widest the processor runs. */
namespace FollowerPaths
{
bool canFollowFourLanesAtOnce() noexcept;
void process (EnvelopeFollower* const* followers, const float* const* const* channels, int count, int numSamples, bool fourLanesAtOnce) noexcept;
} // namespace FollowerPaths
