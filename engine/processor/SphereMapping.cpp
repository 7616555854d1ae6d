#include "engine/processor/ZerfalSpheresProcessor.h"

#include "engine/processor/DelayTimeLaw.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float highestCutoff = 15000.0f;
constexpr float highestResonance = 0.99f;
constexpr float highestFeedback = 0.975f;

// The step between neighbouring spheres of a fan from a base towards its
// limit: a spread above one half fans up, below it down, both over the
// headroom left above the base.
float fanStep (float spread, float headroom, int count) noexcept
{
    const auto m = (float) std::max (count - 1, 1);
    return spread >= 0.5f ? (spread - 0.5f) * (headroom + headroom) / m
                          : (spread - 0.5f) * (headroom * -2.0f) / m;
}
} // namespace

int ZerfalSpheresProcessor::getActiveSphereCount() const noexcept
{
    // The stored index rounds ties to even, as the default rounding mode does.
    const auto index = (int) std::nearbyint (spheres->value.load());
    return juce::jlimit (1, MaxSpheres, index + 1);
}

void ZerfalSpheresProcessor::updateSphereParameters()
{
    const auto count = getActiveSphereCount();

    updateFilterSettings (count);
    updateDelayTimes (count);
    updateFeedback (count);
    setSoftBypass (! bypass->isOn());
    updateTailLength();
}

// Cutoffs rise from the knob's value towards 15 kHz, resonances fan between
// the knob's value and the highest resonance.
void ZerfalSpheresProcessor::updateFilterSettings (int n)
{
    const auto cutoff = filterCutoff->value.load();
    const auto cutoffSpread = filterCutoffSpread->getValue();
    const auto q = filterQ->getValue();
    const auto qSpread = filterQSpread->getValue();

    const auto cutoffStep = (cutoffSpread * cutoffSpread) * (highestCutoff - cutoff) / (float) n;
    const auto base = q * highestResonance;
    const auto headroom = highestResonance - base;
    const auto ascending = qSpread >= 0.5f;
    const auto step = fanStep (qSpread, headroom, n);

    for (int i = 0; i < n; ++i)
    {
        filters[i].setCutoff ((float) i * cutoffStep + cutoff);

        // The descending fan uses the factors n .. 1, not n - 1 .. 0.
        const auto factor = (float) (ascending ? i : n - i);
        const auto resonance = factor * step + base;
        filters[i].setResonance (resonance < 0.0f ? 0.0f : std::min (highestResonance, resonance));
    }
}

void ZerfalSpheresProcessor::updateDelayTimes (int n)
{
    const auto time = delayTime->getValue();
    const auto timeSpread = delayTimeSpread->getValue();
    const auto synced = delaySync->isOn();

    const auto freeTime = DelayTimeLaw::freeSeconds (time);
    const auto ascending = timeSpread >= 0.5f;
    float spread;

    if (synced)
        spread = ascending ? (timeSpread - 0.5f) * 4.0f : 0.0f - (timeSpread - 0.5f) * 4.0f;
    else
        spread = ascending ? ((1.0f - time) * 20.0f + 2.0f) * 2.0f * (timeSpread - 0.5f)
                           : ((1.0f - time) * 20.0f + 2.0f) * -2.0f * (timeSpread - 0.5f);

    if (clearBypass && ! delayEnable->isOn())
        for (auto& line : delayLines)
            line.clear();

    if (synced)
    {
        delayLines[0].sync = true;

        for (int k = 1; k < MaxSpheres; ++k)
            delayLines[k].sync = false;

        delayLines[0].division = (int32_t) std::clamp (DelayTimeLaw::divisionIndex (time), 0, (int) DelayTimeLaw::divisionSteps);
        delayLines[0].setDelayTime ((double) freeTime);

        // Line 0's synced time is the base the other lines fan out from.
        const auto syncedTime = (float) ((double) delayLines[0].delaySmoother.target / delayLines[0].sampleRate);
        delayTimes[0] = syncedTime;

        for (int k = 1; k < n; ++k)
        {
            delayTimes[k] = (float) k * (syncedTime * spread) + syncedTime;
            delayLines[k].setDelayTime ((double) delayTimes[k]);
        }
    }
    else
    {
        delayLines[0].sync = false;
        delayLines[n - 1].sync = false;

        for (int k = 0; k < n; ++k)
        {
            delayTimes[k] = (float) k * (spread * freeTime) + freeTime;
            delayLines[k].setDelayTime ((double) delayTimes[k]);
        }
    }

    // A descending fan mirrors the ascending one, every line running free.
    if (! ascending)
    {
        std::reverse (delayTimes, delayTimes + n);
        delayLines[0].sync = false;
        delayLines[n - 1].sync = false;

        for (int k = 0; k < n; ++k)
            delayLines[k].setDelayTime ((double) delayTimes[k]);
    }
}

// Feedback fans between the knob's value and the highest feedback.
void ZerfalSpheresProcessor::updateFeedback (int n)
{
    const auto feedback = delayFeedback->getValue();
    const auto feedbackSpread = delayFeedbackSpread->getValue();

    const auto base = powf (feedback, 2.0f) * highestFeedback;
    const auto headroom = highestFeedback - base;
    const auto ascending = feedbackSpread >= 0.5f;
    const auto step = fanStep (feedbackSpread, headroom, n);

    for (int k = 0; k < n; ++k)
    {
        const auto factor = (float) (ascending ? k : n - k);
        const auto amount = factor * step + base;
        delayLines[k].feedbackSmoother.setTarget (amount < 0.0f ? 0.0f : std::min (highestFeedback, amount));
    }
}
