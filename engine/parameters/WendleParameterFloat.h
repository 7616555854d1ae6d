#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/dsp/LinearSmoother.h"
#include "engine/parameters/ParameterName.h"
#include "engine/parameters/ParameterUnit.h"

namespace wendle
{
/** A continuous parameter whose `value` is the real value in its range's units, with a
    smoother that follows it.

    Threading: setValue may run on any thread while the audio thread steps the smoother,
    so setValue only stores `value` (atomically) and calls the callback; it never touches
    the smoother. The smoother takes its target from `value` in syncSmoother(), which the
    audio thread (or setup code) calls; applySmoothedGain calls it first.
*/
class WendleParameterFloat : public juce::RangedAudioParameter
{
public:
    using StringFromValue = std::function<juce::String (float value, float normalisedValue, int maximumLength)>;
    using ValueFromString = std::function<float (const juce::String&)>;

    /** A parameter with the range and texts of a ParameterUnit. */
    WendleParameterFloat (const juce::ParameterID& parameterID,
                          float defaultNormalised,
                          ParameterChangeCallback callback,
                          int unit,
                          std::pair<float, float> minMax);

    /** A parameter with its own range and texts; empty text functions get plain numbers. */
    WendleParameterFloat (const juce::ParameterID& parameterID,
                          float defaultNormalised,
                          juce::NormalisableRange<float> valueRange,
                          StringFromValue textFunction,
                          ValueFromString parseFunction,
                          ParameterChangeCallback callback);

    ~WendleParameterFloat() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    virtual void valueChanged (float newValue);

    /** Multiplies both channels by the smoothed value, one smoother step per frame. */
    void applySmoothedGain (float* channel0, float* channel1, int numSamples) noexcept;

    /** Hands the stored value to the smoother as its target; call from the audio thread. */
    void syncSmoother() noexcept;

    juce::NormalisableRange<float> range;
    std::atomic<float> value;
    float defaultValue;
    StringFromValue stringFromValue;
    ValueFromString valueFromString;
    ParameterChangeCallback changeCallback;
    bool meta = false;
    LinearSmoother valueSmoother;

private:
    /** A normalised value near the given one that shows the wanted text, also
        after a trip through the range; the given one when none is near. */
    float findValueShowing (const juce::String& wanted, float normalised) const;

    // Set by setValue when the stored value changes; taken by syncSmoother.
    std::atomic<bool> changedSinceSync { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleParameterFloat)
};
} // namespace wendle
