#include "engine/processor/ZerfalSpheresProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// What is left of an echo below this, relative to a full-scale input, is
// taken as gone (-100 dB).
constexpr double inaudibleLevel = 1.0e-5;

// Hosts count a tail in samples in 32 bits: a longer one is reported as infinite.
constexpr double longestCountedTail = 2147483647.0;
} // namespace

void ZerfalSpheresProcessor::updateTailLength()
{
    const auto count = getActiveSphereCount();
    const auto delaysRun = delayEnable->isOn();

    // The targets the glides go to are the settings in force. The loudest a
    // sphere's output can be counts the sum of all spheres.
    const auto pathGain = (double) filterInput->value.load() * (double) filterOutput->value.load()
                          * (delaysRun ? (double) delayOutput->value.load() : 1.0) * (double) mix->value.load() * (double) count;
    auto longest = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto& filter = filters[i];
        const auto& line = delayLines[i];

        // A band-pass peaks at its cutoff with a gain of q and rings down as
        // exp (-pi cutoff t / q).
        const auto q = 0.5 / (1.0 - std::min ((double) filter.resonanceSmoother.target, 1.0));
        const auto cutoff = std::max ((double) filter.cutoffSmoother.target, 1.0);
        const auto feedback = delaysRun ? (double) line.feedbackSmoother.target : 0.0;

        // A loop that loses nothing rings for ever.
        if (feedback >= 1.0)
        {
            tailSeconds = std::numeric_limits<double>::infinity();
            return;
        }

        // A steady input builds up in the loop to 1 / (1 - feedback) times its level.
        const auto fall = std::log (pathGain * q / (1.0 - feedback) / inaudibleLevel);

        if (! (fall > 0.0))
            continue;

        auto seconds = fall * q / (juce::MathConstants<double>::pi * cutoff);

        if (delaysRun)
        {
            // Each round of the loop comes back `delay` later, `feedback` times as loud.
            const auto delay = std::min ((double) line.delaySmoother.target, (double) TempoDelayLine::longestDelay) / sampleRate;
            const auto rounds = feedback > 0.0 ? 1.0 + fall / -std::log (feedback) : 1.0;
            seconds += rounds * delay;
        }

        longest = std::max (longest, seconds);
    }

    tailSeconds = longest * sampleRate < longestCountedTail ? longest : std::numeric_limits<double>::infinity();
}
