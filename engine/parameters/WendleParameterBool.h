#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/dsp/LinearSmoother.h"
#include "engine/parameters/ParameterName.h"
#include "engine/parameters/ParameterUnit.h"

namespace wendle
{
/** An on/off parameter whose smoother serves as a click-free gain.

    Threading: setValue may run on any thread while the audio thread steps the smoother,
    so setValue only stores `value` (atomically) and calls the callback; it never touches
    the smoother. The smoother takes its target from `value` in syncSmoother(), which the
    audio thread (or setup code) calls; applySmoothedGain calls it first.
*/
class WendleParameterBool : public juce::RangedAudioParameter
{
public:
    WendleParameterBool (const juce::ParameterID& parameterID,
                         bool defaultState,
                         ParameterChangeCallback callback,
                         const juce::StringArray& labels);
    ~WendleParameterBool() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    virtual void valueChanged (bool newState);

    /** Multiplies both channels by the smoothed value, one smoother step per frame. */
    void applySmoothedGain (float* channel0, float* channel1, int numSamples) noexcept;

    /** Hands the stored value to the smoother as its target; call from the audio thread. */
    void syncSmoother() noexcept;

    /** The processor reads a stored value of 0.5 or more as on. */
    bool isOn() const noexcept { return value.load() >= 0.5f; }

    juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f, 1.0f };
    std::atomic<float> value;
    float defaultValue;
    std::function<juce::String (bool, int)> stringFromBool;
    std::function<bool (const juce::String&)> boolFromString;
    ParameterChangeCallback changeCallback;
    LinearSmoother smoother;

private:
    // Set by setValue when the stored value changes; taken by syncSmoother.
    std::atomic<bool> changedSinceSync { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleParameterBool)
};
} // namespace wendle
