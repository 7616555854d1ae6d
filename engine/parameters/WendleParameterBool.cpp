/*
 * Keeps an on/off state as a float that any thread may set and that the audio thread also uses as
 * a smoothed gain. A new value goes into the atomic first, then raises a changed flag, then is
 * reported to the callback. The audio thread takes flag and value in syncSmoother and steps the
 * smoother from there. Text conversion runs through two function objects built once in the
 * constructor.
 */
#include "engine/parameters/WendleParameterBool.h"

namespace wendle
{
namespace
{
    // The words are translated once and copied into the returned lambda, so a later language
    // change does not reach it.
    std::function<bool (const juce::String&)> makeBoolParser (const juce::StringArray& labels)
    {
        juce::StringArray trueWords;

        for (auto* word : { "on", "yes", "true", "enable", "enabled" })
            trueWords.add (juce::translate (word));

        trueWords.add (labels[1]);

        juce::StringArray falseWords;

        for (auto* word : { "off", "no", "false", "disable", "disabled" })
            falseWords.add (juce::translate (word));

        falseWords.add (labels[0]);

        return [trueWords, falseWords] (const juce::String& text)
        {
            const auto lowerCase = text.toLowerCase();

            for (auto& word : trueWords)
                if (lowerCase == word)
                    return true;

            for (auto& word : falseWords)
                if (lowerCase == word)
                    return false;

            // Text outside both lists counts as a number cut to its integer part: "2" is on, while
            // "0.7" and unknown words read as 0 and are off.
            return text.getIntValue() != 0;
        };
    }
} // namespace

WendleParameterBool::WendleParameterBool (const juce::ParameterID& parameterID,
                                          bool defaultState,
                                          ParameterChangeCallback callback,
                                          const juce::StringArray& labels)
    : juce::RangedAudioParameter (makeParameterIdentity (parameterID), parameterID.getParamID()),
      value (defaultState ? 1.0f : 0.0f),
      defaultValue (defaultState ? 1.0f : 0.0f),
      stringFromBool ([labels] (bool state, int)
                      { return labels[state ? 1 : 0]; }),
      boolFromString (makeBoolParser (labels)),
      changeCallback (std::move (callback))
{
    smoother.snapToTarget (value.load());
}

WendleParameterBool::~WendleParameterBool() = default;

float WendleParameterBool::getValue() const
{
    return value.load();
}

void WendleParameterBool::setValue (float newValue)
{
    // Stored as given, not snapped: the audio code reads it as a gain and as a switch.
    const auto newStored = finiteOrZero (newValue);

    // The value goes in before the flag, so a sync that takes the flag also finds the new value.
    // Repeating the same value raises no flag but still runs the callback.
    if (value.exchange (newStored) != newStored)
        changedSinceSync.store (true);

    if (changeCallback)
        changeCallback (getName (parameterNameLength), getValue());
}

float WendleParameterBool::getDefaultValue() const
{
    return defaultValue;
}

int WendleParameterBool::getNumSteps() const
{
    return 2;
}

bool WendleParameterBool::isDiscrete() const
{
    return true;
}

bool WendleParameterBool::isBoolean() const
{
    return true;
}

juce::String WendleParameterBool::getText (float normalisedValue, int maximumLength) const
{
    // A host may ask for any float: read it as setValue would store it.
    return stringFromBool (finiteOrZero (normalisedValue) >= 0.5f, maximumLength);
}

float WendleParameterBool::getValueForText (const juce::String& text) const
{
    return boolFromString (text) ? 1.0f : 0.0f;
}

const juce::NormalisableRange<float>& WendleParameterBool::getNormalisableRange() const
{
    return range;
}

void WendleParameterBool::valueChanged (bool) {}

void WendleParameterBool::applySmoothedGain (float* channel0, float* channel1, int numSamples) noexcept
{
    syncSmoother();
    smoother.applyGain (channel0, channel1, numSamples);
}

void WendleParameterBool::syncSmoother() noexcept
{
    // The flag is taken before the value is read, so a setValue landing between the two leaves the
    // flag up for the next call instead of losing it.
    const auto changed = changedSinceSync.exchange (false);
    smoother.follow (value.load(), changed);
}
} // namespace wendle
