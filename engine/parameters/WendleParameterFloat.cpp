#include "engine/parameters/WendleParameterFloat.h"

#include "engine/parameters/NumberText.h"
#include "engine/parameters/ParameterTexts.h"

namespace wendle
{
WendleParameterFloat::WendleParameterFloat (const juce::ParameterID& parameterID,
                                            float defaultNormalised,
                                            ParameterChangeCallback callback,
                                            int unit,
                                            std::pair<float, float> minMax)
    : juce::RangedAudioParameter (makeParameterIdentity (parameterID), parameterID.getParamID()),
      range (makeUnitRange (unit, minMax.first, minMax.second)),
      value (convertFrom0to1 (defaultNormalised)),
      defaultValue (value.load()),
      changeCallback (std::move (callback))
{
    const auto texts = getUnitTexts (unit);

    if (texts.text != nullptr)
        stringFromValue = texts.text;

    if (texts.parse != nullptr)
        valueFromString = texts.parse;

    // The stored value is already the default, so a finite default raises no changed flag here.
    // The callback does run, and must cope with a parameter still under construction.
    setValue (defaultNormalised);
    syncSmoother();
}

WendleParameterFloat::WendleParameterFloat (const juce::ParameterID& parameterID,
                                            float defaultNormalised,
                                            juce::NormalisableRange<float> valueRange,
                                            StringFromValue textFunction,
                                            ValueFromString parseFunction,
                                            ParameterChangeCallback callback)
    : juce::RangedAudioParameter (makeParameterIdentity (parameterID), parameterID.getParamID()),
      range (std::move (valueRange)),
      value (convertFrom0to1 (defaultNormalised)),
      defaultValue (value.load()),
      stringFromValue (std::move (textFunction)),
      valueFromString (std::move (parseFunction)),
      changeCallback (std::move (callback))
{
    if (! stringFromValue)
    {
        // The places are fixed here from the interval: 0.25 needs two, so 1.5 reads "1.50". A
        // maximum length of 0 or less means no limit; otherwise the text is cut, not rounded, so
        // "12.25" at four characters becomes "12.2".
        stringFromValue = [places = decimalPlacesForInterval (range.interval)] (float v, float, int maximumLength)
        {
            const auto text = fixedText (v, places);
            return maximumLength > 0 ? text.substring (0, maximumLength) : text;
        };
    }

    if (! valueFromString)
        valueFromString = [] (const juce::String& text)
        { return (float) readNumber (text); };

    setValue (defaultNormalised);
    syncSmoother();
}

WendleParameterFloat::~WendleParameterFloat() = default;

float WendleParameterFloat::getValue() const
{
    return convertTo0to1 (value.load());
}

void WendleParameterFloat::setValue (float newValue)
{
    // Conversion clamps and snaps, so nearby positions can store the same value: in a linear 0..10
    // range with interval 1, 0.51 and 0.52 both store 5, and the second raises no flag. The
    // callback still runs and reports 0.5.
    const auto newStored = convertFrom0to1 (finiteOrZero (newValue));

    if (value.exchange (newStored) != newStored)
        changedSinceSync.store (true);

    if (changeCallback)
        changeCallback (getName (parameterNameLength), getValue());
}

float WendleParameterFloat::getDefaultValue() const
{
    return convertTo0to1 (defaultValue);
}

int WendleParameterFloat::getNumSteps() const
{
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String WendleParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    // A host may ask for any float: read it as setValue would store it.
    const auto normalised = juce::jlimit (0.0f, 1.0f, finiteOrZero (normalisedValue));
    const auto realValue = convertFrom0to1 (normalised);

    // Only a number outside the units leaves the text function empty: show the plain number.
    if (! stringFromValue)
        return fixedText (realValue, decimalPlacesForInterval (range.interval));

    return stringFromValue (realValue, normalised, maximumLength);
}

float WendleParameterFloat::getValueForText (const juce::String& text) const
{
    const auto realValue = valueFromString ? valueFromString (text) : (float) readNumber (text);

    // A text that reads as not a number ("nan") gives the default, as such a
    // value in a preset or host state does; infinities are clamped into the range.
    if (std::isnan (realValue))
        return getDefaultValue();

    const auto normalised = juce::jlimit (0.0f, 1.0f, convertTo0to1 (realValue));

    if (! stringFromValue || ! (realValue >= range.start && realValue <= range.end))
        return normalised;

    return findValueShowing (stringFromValue (realValue, normalised, 0), normalised);
}

float WendleParameterFloat::findValueShowing (const juce::String& wanted, float normalised) const
{
    // Where a text truncates, a value that starts its step can come back from
    // the range a rounding lower, in the step below; as can the value that a
    // host reads back after setting it. Look a few roundings either side for
    // a value that shows the text both ways.
    constexpr int maximumSteps = 256;

    const auto shows = [&] (float candidate)
    {
        return getText (candidate, 0) == wanted
               && getText (convertTo0to1 (convertFrom0to1 (candidate)), 0) == wanted;
    };

    if (shows (normalised))
        return normalised;

    auto above = normalised, below = normalised;

    for (int step = 0; step < maximumSteps; ++step)
    {
        above = std::nextafter (above, 1.0f);
        below = std::nextafter (below, 0.0f);

        if (shows (above))
            return above;

        if (shows (below))
            return below;
    }

    return normalised;
}

bool WendleParameterFloat::isMetaParameter() const
{
    return meta;
}

const juce::NormalisableRange<float>& WendleParameterFloat::getNormalisableRange() const
{
    return range;
}

void WendleParameterFloat::valueChanged (float) {}

void WendleParameterFloat::applySmoothedGain (float* channel0, float* channel1, int numSamples) noexcept
{
    // The gain is the real value, not the 0..1 position: in a linear 0..2 range, position 0.5
    // heads for a gain of 1. Code that steps valueSmoother directly has to sync it first.
    syncSmoother();
    valueSmoother.applyGain (channel0, channel1, numSamples);
}

void WendleParameterFloat::syncSmoother() noexcept
{
    // Taking the flag clears it, so a second sync in the same block reports no change unless
    // setValue ran in between.
    const auto changed = changedSinceSync.exchange (false);
    valueSmoother.follow (value.load(), changed);
}
} // namespace wendle
