/*
 * Maps a host's 0..1 value onto a list index and back, keeping the index in the atomic as a
 * whole-numbered float. Both directions pass through the snap function of the range, so setValue,
 * getText and the default agree on which entry a position selects. Texts are looked up in the
 * parameter's own list.
 */
#include "engine/parameters/WendleParameterChoice.h"

namespace wendle
{
namespace
{
    // Nearest whole number, halves to the even neighbour, independent of the FPU's rounding mode.
    float roundHalfToEven (float v) noexcept
    {
        const auto lower = std::floor (v);
        const auto fraction = v - lower;

        if (fraction > 0.5f)
            return lower + 1.0f;

        if (fraction < 0.5f)
            return lower;

        // Only an exact half gets here: 1.5 has lower 1, which is odd, and goes up to 2; 2.5 has
        // lower 2 and stays there.
        return std::fmod (lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    }

    juce::NormalisableRange<float> makeIndexRange (int numChoices)
    {
        juce::NormalisableRange<float> indexRange (
            0.0f,
            (float) (numChoices - 1),
            [] (float, float end, float proportion)
            { return juce::jlimit (0.0f, end, proportion * end); },
            [] (float, float end, float index)
            { return juce::jlimit (0.0f, 1.0f, index / end); },
            [] (float start, float end, float v)
            { return roundHalfToEven (juce::jlimit (start, end, v)); });
        // Tells readers of the range that it moves in whole steps; snapping itself still uses the
        // function above. With four choices, 0.4 becomes 1.2 and snaps to 1.
        indexRange.interval = 1.0f;
        return indexRange;
    }
} // namespace

WendleParameterChoice::WendleParameterChoice (const juce::ParameterID& parameterID,
                                              float defaultNormalised,
                                              ParameterChangeCallback callback,
                                              const juce::StringArray& choiceTexts)
    : juce::RangedAudioParameter (makeParameterIdentity (parameterID), parameterID.getParamID()),
      choices (choiceTexts),
      range (makeIndexRange (choiceTexts.size())),
      value (convertFrom0to1 (defaultNormalised)),
      defaultValue (value.load()),
      stringFromIndex ([this] (int index, int)
                       { return choices[index]; }),
      indexFromString ([this] (const juce::String& text)
                       { return choices.indexOf (text); }),
      changeCallback (std::move (callback))
{
}

WendleParameterChoice::~WendleParameterChoice() = default;

float WendleParameterChoice::getValue() const
{
    return convertTo0to1 (value.load());
}

void WendleParameterChoice::setValue (float newValue)
{
    // NaN and infinity select the first entry. The callback below gets the snapped position: with
    // three choices, 0.4 becomes 0.8, is stored as 1 and reported as 0.5.
    value.exchange (convertFrom0to1 (finiteOrZero (newValue)));

    if (changeCallback)
        changeCallback (getName (parameterNameLength), getValue());
}

float WendleParameterChoice::getDefaultValue() const
{
    return convertTo0to1 (defaultValue);
}

int WendleParameterChoice::getNumSteps() const
{
    return choices.size();
}

bool WendleParameterChoice::isDiscrete() const
{
    return true;
}

juce::String WendleParameterChoice::getText (float normalisedValue, int maximumLength) const
{
    // A host may ask for any float: read it as setValue would store it.
    return stringFromIndex ((int) convertFrom0to1 (finiteOrZero (normalisedValue)), maximumLength);
}

float WendleParameterChoice::getValueForText (const juce::String& text) const
{
    // The match is case-sensitive. A text that is not found gives -1, which the range clamps to 0,
    // the first entry of a list of two or more.
    return convertTo0to1 ((float) indexFromString (text));
}

bool WendleParameterChoice::isAutomatable() const
{
    return automatable;
}

const juce::NormalisableRange<float>& WendleParameterChoice::getNormalisableRange() const
{
    return range;
}

void WendleParameterChoice::valueChanged (int) {}
} // namespace wendle
