#pragma once

#include "engine/parameters/ParameterUnit.h"

namespace wendle
{
/** Fixed-point text of a number with the given decimal places: "." as the point, a "-" for
    negative values (also when they round to zero), never scientific notation, any length.
    For one or more places this is exactly juce::String (value, places); unlike that, it also
    keeps 0 places and large numbers in fixed notation.
*/
juce::String fixedText (double value, int decimalPlaces);

/** Decimal places that show every step of a snapping interval: 7 for a continuous range,
    0 for whole steps, otherwise as many as the interval's last non-zero digit needs. */
int decimalPlacesForInterval (float interval);

/** The text and parse function of each unit. The texts use the real value alone; the
    normalised value and the maximum length are accepted to fit the parameter's signature. */
using UnitTextFunction = juce::String (*) (float value, float normalisedValue, int maximumLength);
using UnitParseFunction = float (*) (const juce::String& text);

struct UnitTexts
{
    UnitTextFunction text = nullptr;
    UnitParseFunction parse = nullptr;
};

/** The pair that a unit's parameters use; both empty for a number outside the units. */
UnitTexts getUnitTexts (int unit);

namespace UnitText
{
    juce::String percent (float value, float, int);
    juce::String bipolarPercent (float value, float, int);
    juce::String decibelsWithInf (float value, float, int);
    juce::String decibels (float value, float, int);
    juce::String frequency (float value, float, int);
    juce::String signedValue (float value, float, int);
    juce::String plainValue (float value, float, int);
    juce::String pan (float value, float, int);
    juce::String stereoWidth (float value, float, int);
    juce::String bipolarValue (float value, float, int);
} // namespace UnitText

namespace UnitParse
{
    float percent (const juce::String& text);
    float bipolarPercent (const juce::String& text);
    float decibels (const juce::String& text);
    float frequency (const juce::String& text);
    float plainNumber (const juce::String& text);
    float pan (const juce::String& text);
    float bipolarValue (const juce::String& text);
} // namespace UnitParse

/** The range of a unit: interval 0, skew 1 and no snap function, so snapping clamps.
    The units Percent, BipolarPercent, Pan, StereoWidth, BipolarValue and NegativeValue
    have fixed limits and ignore min and max; a number outside the units gives JUCE's
    linear min..max range. */
juce::NormalisableRange<float> makeUnitRange (int unit, float min, float max);
} // namespace wendle
