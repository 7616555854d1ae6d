#pragma once

#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/LinearSmoother.h"
#include "engine/dsp/StateVariableFilter.h"

#include <atomic>
#include <cstdint>

/** What the sphere display reads of one sphere: the audio thread publishes it
    once per block, the message thread reads it without a lock. The display
    never touches the filter or the follower themselves. */
struct SphereReadout
{
    /** Audio side: the filter's targets, the follower's mean envelope and the
        output-gain glide it last started. */
    void publish (const StateVariableFilter& filter, const EnvelopeFollower& follower) noexcept;

    std::atomic<float> cutoffTarget { 0.01f };
    std::atomic<float> resonanceTarget { 0.01f };
    /** The mean of the follower's two channel envelopes. */
    std::atomic<double> envelope { 0.0 };

    /** The follower's gain glide as its last prepare or setGain left it,
        under a sequence count that is odd while the glide is being written. */
    std::atomic<float> gainCurrent { 0.0f };
    std::atomic<float> gainTarget { 0.0f };
    std::atomic<float> gainStep { 0.0f };
    std::atomic<int32_t> gainCountdown { 0 };
    std::atomic<int32_t> gainStepsToTarget { 0 };
    std::atomic<uint32_t> gainGlideStarts { 0 };
    std::atomic<uint32_t> glideSequence { 0 };

    static_assert (std::atomic<double>::is_always_lock_free && std::atomic<float>::is_always_lock_free
                   && std::atomic<int32_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free);
};

/** The follower's display level as its getValue gives it, computed on the
    reading side: the output-gain glide that each read advances lives here, so
    reading changes nothing the audio thread owns. It starts as a fresh
    follower's glide and takes over each glide a prepare or setGain starts. */
class FollowerLevelReader
{
public:
    FollowerLevelReader() noexcept;

    /** The level, 0 to 1; advances the glide by one step. */
    float read (const SphereReadout& readout) noexcept;

private:
    void takeOverGlide (const SphereReadout& readout) noexcept;

    LinearSmoother gain;
    uint32_t glideStartsSeen = 0;
};
