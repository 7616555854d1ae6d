/*
 * Hands filter targets, a mean envelope and a gain glide from one publishing thread to a reader
 * through atomics, and works out a display level from the last two. publish copies the glide only
 * when the follower has counted a new start. read first takes over such a glide, then advances its
 * own copy and scales the envelope.
 */
#include "engine/dsp/SphereReadout.h"

#include <algorithm>

void SphereReadout::publish (const StateVariableFilter& filter, const EnvelopeFollower& follower) noexcept
{
    cutoffTarget.store (filter.cutoffSmoother.target, std::memory_order_relaxed);
    resonanceTarget.store (filter.resonanceSmoother.target, std::memory_order_relaxed);
    envelope.store ((follower.envelope[1] + follower.envelope[0]) * 0.5, std::memory_order_relaxed);

    if (gainGlideStarts.load (std::memory_order_relaxed) == follower.gainGlideStarts)
        return;

    const auto& glide = follower.gainSmoother;
    const auto sequence = glideSequence.load (std::memory_order_relaxed);
    glideSequence.store (sequence + 1, std::memory_order_relaxed);
    // Keeps the odd count ahead of the field writes, so a reader that picked up a new field finds
    // the sequence changed at its second check. One glide takes it from 4 through 5 to 6.
    std::atomic_thread_fence (std::memory_order_release);

    gainCurrent.store (glide.current, std::memory_order_relaxed);
    gainTarget.store (glide.target, std::memory_order_relaxed);
    gainStep.store (glide.step, std::memory_order_relaxed);
    gainCountdown.store (glide.countdown, std::memory_order_relaxed);
    gainStepsToTarget.store (glide.stepsToTarget, std::memory_order_relaxed);
    gainGlideStarts.store (follower.gainGlideStarts, std::memory_order_relaxed);
    glideSequence.store (sequence + 2, std::memory_order_release);
}

FollowerLevelReader::FollowerLevelReader() noexcept
{
    // A fresh follower has counted no start, so publish would not send its glide; this copy
    // supplies it: 44 steps from 0.01 to 1.
    const EnvelopeFollower fresh;
    gain = fresh.gainSmoother;
}

void FollowerLevelReader::takeOverGlide (const SphereReadout& readout) noexcept
{
    const auto sequence = readout.glideSequence.load (std::memory_order_acquire);

    if ((sequence & 1) != 0)
        return;

    const auto starts = readout.gainGlideStarts.load (std::memory_order_relaxed);

    if (starts == glideStartsSeen)
        return;

    // Filled as a copy, so gain stays whole if the sequence check below fails.
    LinearSmoother glide = gain;
    glide.current = readout.gainCurrent.load (std::memory_order_relaxed);
    glide.target = readout.gainTarget.load (std::memory_order_relaxed);
    glide.step = readout.gainStep.load (std::memory_order_relaxed);
    glide.countdown = readout.gainCountdown.load (std::memory_order_relaxed);
    glide.stepsToTarget = readout.gainStepsToTarget.load (std::memory_order_relaxed);

    // A glide published while these were read waits for the next read.
    std::atomic_thread_fence (std::memory_order_acquire);

    if (readout.glideSequence.load (std::memory_order_relaxed) != sequence)
        return;

    gain = glide;
    glideStartsSeen = starts;
}

float FollowerLevelReader::read (const SphereReadout& readout) noexcept
{
    takeOverGlide (readout);
    const auto level = (float) (readout.envelope.load (std::memory_order_relaxed) * (double) gain.next());
    // An envelope of 0.8 at gain 1.5 gives 1.2, returned as 1.
    return std::min (1.0f, level);
}
