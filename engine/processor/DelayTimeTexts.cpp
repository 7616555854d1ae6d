#include "engine/processor/DelayTimeTexts.h"

#include "engine/dsp/DelayDivision.h"
#include "engine/parameters/NumberText.h"
#include "engine/processor/DelayTimeLaw.h"

#include <cmath>

namespace DelayTimeTexts
{
namespace
{
    // A synced text that names no division selects "1/8".
    constexpr int unknownDivisionIndex = 10;

    // A typed time this close below a whole millisecond is that millisecond:
    // "0.29s" is 289.99999999999997 ms in a double.
    constexpr double typedMillisecondTolerance = 1.0e-6;

    // The free time's whole milliseconds as the text shows them.
    int shownMilliseconds (float normalised) noexcept
    {
        return (int) (DelayTimeLaw::freeSeconds (normalised) * 1000.0f);
    }

    // The middle of the values that show the division: the text truncates,
    // so the division's own boundary would be a rounding from its neighbour.
    // The shortest is shown at 0 alone.
    float divisionValue (int index) noexcept
    {
        return juce::jmax (0.0f, (DelayTimeLaw::divisionSteps - 0.5f - (float) index) / DelayTimeLaw::divisionSteps);
    }

    float divisionFromText (const juce::String& text)
    {
        for (int index = 0; index < DelayDivision::count; ++index)
            if (text.equalsIgnoreCase (DelayDivision::names[index]))
                return divisionValue (index);

        return divisionValue (unknownDivisionIndex);
    }

    bool isInSeconds (const juce::String& text)
    {
        const auto trimmed = text.trim();
        auto unitStart = trimmed.length();

        while (unitStart > 0 && juce::CharacterFunctions::isLetter (trimmed[unitStart - 1]))
            --unitStart;

        const auto unit = trimmed.substring (unitStart);
        return unit.equalsIgnoreCase ("s") || unit.equalsIgnoreCase ("sec");
    }

    float freeTimeFromText (const juce::String& text)
    {
        const auto number = wendle::readNumber (text);
        const auto milliseconds = isInSeconds (text) ? number * 1000.0 : number;

        if (std::isnan (milliseconds))
            return (float) milliseconds;

        const auto seconds = milliseconds / 1000.0;
        const auto shortest = (double) DelayTimeLaw::shortestFreeSeconds;

        if (seconds <= shortest)
            return 0.0f;

        auto value = (float) std::sqrt (seconds - shortest);

        // The text truncates to whole milliseconds, and the square a rounding
        // below the typed time would show the millisecond below: step up to
        // the first value that shows the typed one.
        const auto wanted = std::floor (milliseconds + typedMillisecondTolerance);

        for (int step = 0; step < wendle::maximumRoundingSteps && value < 1.0f && shownMilliseconds (value) < wanted; ++step)
            value = std::nextafter (value, 2.0f);

        return juce::jmin (1.0f, value);
    }
} // namespace

juce::String toText (float normalised, bool synced)
{
    if (synced)
    {
        const auto index = DelayTimeLaw::divisionIndex (normalised);

        if (juce::isPositiveAndBelow (index, DelayDivision::count))
            return DelayDivision::names[index];
    }

    const auto seconds = DelayTimeLaw::freeSeconds (normalised);

    if (seconds < 1.0f)
        return juce::String (shownMilliseconds (normalised)) + "ms";

    return juce::String (seconds, 1) + "sec";
}

float fromText (const juce::String& text, bool synced)
{
    return synced ? divisionFromText (text) : freeTimeFromText (text);
}
} // namespace DelayTimeTexts
