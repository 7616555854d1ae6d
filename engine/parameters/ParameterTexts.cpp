/*
 * Turns a parameter's real value into display text, turns typed text back into a real value, and
 * maps real values to and from 0..1. WendleParameterFloat picks all of this with one unit number:
 * getUnitTexts hands it the text and parse functions, makeUnitRange the mapping. Several texts
 * truncate instead of rounding, so the percent and bipolar parsers nudge their result to make the
 * typed number show again. The decibel units hold a linear gain as their real value; decibels
 * exist only in the text. No state is kept between calls.
 */
#include "engine/parameters/ParameterTexts.h"

#include "engine/parameters/NumberText.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace wendle
{
juce::String fixedText (double value, int decimalPlaces)
{
    // The same stream formatting as juce::String (double, int), without its length limit
    // and its switch to general notation at 0 places.
    std::ostringstream stream;
    // A new stream takes the global locale, which could bring a decimal comma or grouped digits.
    stream.imbue (std::locale::classic());
    stream << std::fixed << std::setprecision (juce::jmax (0, decimalPlaces)) << value;
    return juce::String (stream.str());
}

int decimalPlacesForInterval (float interval)
{
    constexpr int maximumPlaces = 7;

    if (interval == 0.0f)
        return maximumPlaces;

    if (interval == std::floor (interval))
        return 0;

    // Rounding to whole ten-millionths removes the float's binary error: 0.01f becomes 100000, not
    // 99999.998. Stripping its five zeros takes 7 places down to 2; 0.25 becomes 2500000, loses
    // five zeros as well and also needs 2.
    auto digits = std::llround (std::abs ((double) interval) * 1.0e7);
    int places = maximumPlaces;

    while (places > 0 && digits % 10 == 0)
    {
        --places;
        digits /= 10;
    }

    return places;
}

namespace
{
    juce::String decibelText (float decibels)
    {
        return fixedText (decibels, 1) + " dB";
    }

    float gainToDecibels (float gain)
    {
        // A gain of zero or less has no finite logarithm, so it takes the floor of -100 dB, as
        // does a positive gain below 0.00001.
        return gain > 0.0f ? juce::jmax (-100.0f, 20.0f * log10f (gain)) : -100.0f;
    }

    // The quantities that the percent texts truncate.
    float percentOf (float value) { return value * 100.0f; }
    // Both bipolar quantities count upwards from the centre at 0.5, and the text adds the sign:
    // 0.75 gives 50 here, 0.25 gives 50 in fallPercentOf.
    float risePercentOf (float value) { return (value - 0.5f) * 2.0f * 100.0f; }
    float fallPercentOf (float value) { return (1.0f - 2.0f * value) * 100.0f; }

    // A typed number this close below a whole one is that whole one (decimal
    // fractions are not exact in binary).
    constexpr double wholeNumberTolerance = 1.0e-6;

    /** Texts that truncate show a whole number from that number on, and a
        typed whole number can land a rounding below it, where the text shows
        the number below. Steps the value towards `towards` until `shown` (the
        quantity the text truncates) reaches the typed number's whole part;
        numbers between two whole ones already show theirs and stay. */
    float reachTypedWholeNumber (float value, double typed, float towards, float (*shown) (float))
    {
        // Typed 53 gives 0.53f, whose product with 100 rounds to 52.999996 and would show 52%; one
        // step up shows 53%. For a typed 53.5 the wanted number is 53, which is already reached.
        const auto wanted = std::floor (typed + wholeNumberTolerance);

        // nextafter stays put once the value equals `towards`, so the step limit ends the loop
        // when the wanted number cannot be reached.
        for (int step = 0; step < wendle::maximumRoundingSteps && shown (value) < wanted; ++step)
            value = std::nextafter (value, towards);

        return value;
    }

    /** Whether the text starts with the sign: the number read from a zero has none. */
    bool startsWithSign (const juce::String& text, juce::juce_wchar sign)
    {
        return text.trimStart().startsWithChar (sign);
    }
} // namespace

namespace UnitText
{
    juce::String percent (float value, float, int)
    {
        return juce::String ((int) percentOf (value)) + "%";
    }

    juce::String bipolarPercent (float value, float, int)
    {
        // Compared with the exact centre: a value just above 0.5 shows +0%, which the parser reads
        // back as the neighbour of 0.5, not as off.
        if (value > 0.5f)
            return "+" + juce::String ((int) risePercentOf (value)) + "%";

        if (value < 0.5f)
            return "-" + juce::String ((int) fallPercentOf (value)) + "%";

        return "off";
    }

    juce::String decibelsWithInf (float value, float, int)
    {
        // Only an exact zero shows -inf; a tiny gain above it shows -100.0 dB.
        if (value == 0.0f)
            return "-inf";

        return decibelText (gainToDecibels (value));
    }

    juce::String decibels (float value, float, int)
    {
        return decibelText (gainToDecibels (value));
    }

    juce::String frequency (float value, float, int)
    {
        // Kilohertz start just above 999, so 999.5 shows 1.0kHz and not a truncated 999Hz.
        if (value > 999.0f)
            return fixedText (value / 1000.0f, 1) + "kHz";

        // Compared in double, where 0.1f lies slightly above 0.1: it falls through to the next
        // branch and shows 0.10Hz.
        if ((double) value < 0.1)
            return fixedText (value, 3) + "Hz";

        if (value < 20.0f)
            return fixedText (value, 2) + "Hz";

        return juce::String ((int) value) + "Hz";
    }

    juce::String signedValue (float value, float, int)
    {
        // The plus sign depends on the value before rounding: 0.04 shows +0.0, an exact zero 0.0.
        return (value > 0.0f ? "+" : "") + fixedText (value, 1);
    }

    juce::String plainValue (float value, float, int)
    {
        return fixedText (value, 1);
    }

    juce::String pan (float value, float, int)
    {
        if (value > 0.0f)
            return juce::String ((int) value) + "R";

        if (value < 0.0f)
            return juce::String ((int) -value) + "L";

        return "Center";
    }

    juce::String stereoWidth (float value, float, int)
    {
        if (value == 0.0f)
            return "mono";

        if (value == 0.5f)
            return "off";

        if (value == 1.0f)
            return "wide";

        return juce::String ((int) percentOf (value)) + "%";
    }

    juce::String bipolarValue (float value, float, int)
    {
        // Values within 0.001 of zero show as off, so a small rounding left by the trip through
        // 0..1 does not show as a sign.
        if ((double) value > 0.001)
            return "+" + juce::String ((int) value);

        if ((double) value < -0.001)
            return juce::String ((int) value);

        return "off";
    }
} // namespace UnitText

namespace UnitParse
{
    float percent (const juce::String& text)
    {
        const auto number = readNumber (text);
        const auto value = (float) number / 100.0f;

        // The negated test catches NaN too. Negative, NaN and infinite results go back unadjusted;
        // getValueForText turns NaN into the default and clamps the others.
        if (! (number >= 0.0 && std::isfinite (value)))
            return value;

        return reachTypedWholeNumber (value, number, 1.0f, percentOf);
    }

    float bipolarPercent (const juce::String& text)
    {
        const auto typed = readNumber (text);
        const auto number = (float) typed;

        if (number > 0.0f)
        {
            const auto value = 0.5f + (number / 100.0f) * 0.5f;
            return std::isfinite (value) ? reachTypedWholeNumber (value, typed, 1.0f, risePercentOf) : value;
        }

        if (number < 0.0f)
        {
            const auto value = 0.5f - ((-number) / 100.0f) * 0.5f;
            // fallPercentOf grows as the value falls, so the typed number is negated and the steps
            // go towards 0. Typed -50% gives 0.25.
            return std::isfinite (value) ? reachTypedWholeNumber (value, -typed, 0.0f, fallPercentOf) : value;
        }

        // "+0%" and "-0%" are the values next to the centre; a zero without a sign is the centre.
        if (startsWithSign (text, '+'))
            return std::nextafter (0.5f, 1.0f);

        if (startsWithSign (text, '-'))
            return std::nextafter (0.5f, 0.0f);

        return 0.5f;
    }

    float decibels (const juce::String& text)
    {
        const auto number = (float) readNumber (text);

        // "-0.0 dB" shows the gains just below unity: the middle of them.
        if (number == 0.0f && startsWithSign (text, '-'))
            return powf (10.0f, -0.025f * 0.05f);

        // NaN, minus infinity and numbers from -100 down fail the test and give zero gain, so both
        // -inf and -100.0 dB read back as silence. Otherwise -20 dB gives 0.1.
        return number > -100.0f ? powf (10.0f, number * 0.05f) : 0.0f;
    }

    float frequency (const juce::String& text)
    {
        const auto number = (float) readNumber (text);
        // A k anywhere in the text scales the number: 1.5kHz gives 1500.
        return text.containsAnyOf ("kK") ? number * 1000.0f : number;
    }

    float plainNumber (const juce::String& text)
    {
        return (float) readNumber (text);
    }

    float pan (const juce::String& text)
    {
        const auto number = (float) readNumber (text);
        // An L flips whatever sign was typed: 30L and -30 both give -30, but -30L gives 30.
        return text.containsAnyOf ("lL") ? -number : number;
    }

    float bipolarValue (const juce::String& text)
    {
        const auto number = (float) readNumber (text);

        // The text truncates, and 30 could return from 0..1 a rounding lower and show +29. The
        // extra 0.0001, always away from zero, outweighs that rounding and is too small to show
        // itself.
        if (number > 0.0f)
            return number + 0.0001f;

        if (number < 0.0f)
            return number - 0.0001f;

        return 0.0f;
    }
} // namespace UnitParse

// A new unit needs a case here and in makeUnitRange. The null pointers of the default case make
// WendleParameterFloat use plain numbers instead.
UnitTexts getUnitTexts (int unit)
{
    switch (unit)
    {
        case Percent:
            return { UnitText::percent, UnitParse::percent };
        case BipolarPercent:
            return { UnitText::bipolarPercent, UnitParse::bipolarPercent };
        case DecibelsWithInf:
            return { UnitText::decibelsWithInf, UnitParse::decibels };
        case Decibels:
            return { UnitText::decibels, UnitParse::decibels };
        case FrequencyLog:
        case FrequencyQuartic:
            return { UnitText::frequency, UnitParse::frequency };
        case SignedValue:
            return { UnitText::signedValue, UnitParse::plainNumber };
        case PlainValue:
            return { UnitText::plainValue, UnitParse::plainNumber };
        case Pan:
            return { UnitText::pan, UnitParse::pan };
        case StereoWidth:
            return { UnitText::stereoWidth, UnitParse::percent };
        case BipolarValue:
        case NegativeValue:
            return { UnitText::bipolarValue, UnitParse::bipolarValue };
        default:
            return {};
    }
}

namespace
{
    using Range = juce::NormalisableRange<float>;

    float identity (float, float, float value) { return value; }

    float logFrom0to1 (float logStart, float logEnd, float proportion)
    {
        // Equal steps of the proportion multiply the value by equal factors: between 20 and 20000
        // the middle is about 632. Both limits must be above zero, since the log of zero is minus
        // infinity.
        return expf (logStart + proportion * (logEnd - logStart));
    }

    float logTo0to1 (float logStart, float logEnd, float value)
    {
        if (value <= 0.0f)
            return 0.0f;

        return (logf (value) - logStart) / (logEnd - logStart);
    }

    // The limits' logs are taken once: a host that automates the parameter
    // converts on every change.
    Range makeLogRange (float min, float max)
    {
        const auto logStart = logf (min), logEnd = logf (max);
        // The lambdas ignore the limits passed to them and use the captured logs, so changing the
        // range's start or end later would not change the mapping.
        return { min,
                 max,
                 [logStart, logEnd] (float, float, float proportion)
                 { return logFrom0to1 (logStart, logEnd, proportion); },
                 [logStart, logEnd] (float, float, float value)
                 { return logTo0to1 (logStart, logEnd, value); } };
    }

    // s + (e - s) v^p: the power and the width in single precision, the rest in double.
    template <int power>
    float powerFrom0to1 (float start, float end, float proportion)
    {
        // With power 4 and limits 0 and 10000, a proportion of 0.5 gives 625, which leaves most of
        // the travel to the low values.
        return (float) ((double) start + (double) (end - start) * (double) powf (proportion, (float) power));
    }

    template <int power>
    float powerTo0to1 (float start, float end, float value)
    {
        // A value below start makes the base negative, and the square or fourth root of that is
        // NaN, so values must be clamped to the limits first.
        return (float) pow ((double) (value - start) / (double) (end - start), 1.0 / power);
    }

    template <int power>
    Range makePowerRange (float min, float max)
    {
        return { min, max, powerFrom0to1<power>, powerTo0to1<power> };
    }

    // Gain as a square law below unity and linear above it, so the middle is unity gain
    // when the limits straddle 1.
    float gainFrom0to1 (float start, float end, float proportion)
    {
        if (start >= 1.0f)
            return logFrom0to1 (logf (start), logf (end), proportion);

        if (end <= 1.0f)
            return (float) pow ((double) (start + (end - start) * proportion), 2.0);

        // With limits 0 and 2, a proportion of 0.25 gives a gain of 0.25, 0.5 gives 1 and 0.75
        // gives 1.5. Both halves meet at exactly 1.
        if (proportion <= 0.5f)
            return (float) pow ((double) (start + 2.0f * (1.0f - start) * proportion), 2.0);

        return 1.0f + 2.0f * (end - 1.0f) * (proportion - 0.5f);
    }

    float gainTo0to1 (float start, float end, float value)
    {
        // The branches must mirror gainFrom0to1. The first two also keep the later divisors, 1 -
        // start and end - 1, from being zero.
        if (start >= 1.0f)
            return logTo0to1 (logf (start), logf (end), value);

        if (end <= 1.0f)
            return (powf (value, 0.5f) - start) / (end - start);

        if (value <= 1.0f)
            return (powf (value, 0.5f) - start) * 0.5f / (1.0f - start);

        return 0.5f + (value - 1.0f) * 0.5f / (end - 1.0f);
    }

    // The limits are built into the constants and must match those that makeUnitRange passes: 0.65
    // gives 30 here, and 0.25 gives -150 in negativeFrom0to1.
    float centredFrom0to1 (float, float, float proportion) { return 200.0f * proportion - 100.0f; }
    float centredTo0to1 (float, float, float value) { return (value + 100.0f) * 0.005f; }

    float negativeFrom0to1 (float, float, float proportion) { return 200.0f * proportion - 200.0f; }
    float negativeTo0to1 (float, float, float value) { return (value + 200.0f) * 0.005f; }
} // namespace

juce::NormalisableRange<float> makeUnitRange (int unit, float min, float max)
{
    switch (unit)
    {
        case Percent:
        case BipolarPercent:
        case StereoWidth:
            return { 0.0f, 1.0f, identity, identity };
        case DecibelsWithInf:
            return { min, max, gainFrom0to1, gainTo0to1 };
        // For a gain, a logarithmic range means equal steps in decibels. Neither unit can start at
        // zero; FrequencyQuartic can.
        case Decibels:
        case FrequencyLog:
            return makeLogRange (min, max);
        case FrequencyQuartic:
            return makePowerRange<4> (min, max);
        case SignedValue:
            return makePowerRange<1> (min, max);
        case PlainValue:
            return makePowerRange<2> (min, max);
        case Pan:
        case BipolarValue:
            return { -100.0f, 100.0f, centredFrom0to1, centredTo0to1 };
        case NegativeValue:
            return { -200.0f, 0.0f, negativeFrom0to1, negativeTo0to1 };
        default:
            return { min, max };
    }
}
} // namespace wendle
