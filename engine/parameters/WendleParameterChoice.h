/*
 * Holds a list selection as an index in an atomic float and presents it to the host as a 0..1
 * value; the text lookups capture the object itself, so it must stay where it was constructed.
 */
#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/parameters/ParameterName.h"
#include "engine/parameters/ParameterUnit.h"

namespace wendle
{
/** A parameter that selects one entry of a list of texts; `value` holds the index. */
class WendleParameterChoice : public juce::RangedAudioParameter
{
public:
    WendleParameterChoice (const juce::ParameterID& parameterID,
                           float defaultNormalised,
                           ParameterChangeCallback callback,
                           const juce::StringArray& choiceTexts);
    ~WendleParameterChoice() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    virtual void valueChanged (int newIndex);

    // The end of the range comes from the list size at construction, so a later change of length
    // would leave the two out of step.
    juce::StringArray choices;
    // Must stay above value, whose initialiser already converts through this range.
    juce::NormalisableRange<float> range;
    std::atomic<float> value;
    // An index like value, not a 0..1 position.
    float defaultValue;
    std::function<juce::String (int, int)> stringFromIndex;
    std::function<int (const juce::String&)> indexFromString;
    ParameterChangeCallback changeCallback;
    bool automatable = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleParameterChoice)
};
} // namespace wendle
