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

    // Many hosts read the tail once, when they start processing, and keep it:
    // a time worked out from the feedback then would cut the echoes of any
    // feedback raised later. While the delays feed back the tail is infinite.
    if (delaysRun)
    {
        for (int i = 0; i < count; ++i)
        {
            if (delayLines[i].feedbackSmoother.target > 0.0f)
            {
                tailSeconds = std::numeric_limits<double>::infinity();
                return;
            }
        }
    }

    // The targets the glides go to are the settings in force. The loudest a
    // sphere's output can be counts the sum of all spheres.
    const auto pathGain = (double) filterInput->value.load() * (double) filterOutput->value.load()
                          * (delaysRun ? (double) delayOutput->value.load() : 1.0) * (double) mix->value.load() * (double) count;
    auto longest = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto& filter = filters[i];

        // A band-pass peaks at its cutoff with a gain of q and rings down as
        // exp (-pi cutoff t / q).
        const auto q = 0.5 / (1.0 - std::min ((double) filter.resonanceSmoother.target, 1.0));
        const auto cutoff = std::max ((double) filter.cutoffSmoother.target, 1.0);
        const auto fall = std::log (pathGain * q / inaudibleLevel);

        if (! (fall > 0.0))
            continue;

        auto seconds = fall * q / (juce::MathConstants<double>::pi * cutoff);

        // Without feedback the ringing filter comes back once, a delay later.
        if (delaysRun)
            seconds += std::min ((double) delayLines[i].delaySmoother.target, (double) TempoDelayLine::longestDelay) / sampleRate;

        longest = std::max (longest, seconds);
    }

    tailSeconds = longest * sampleRate < longestCountedTail ? longest : std::numeric_limits<double>::infinity();
}
