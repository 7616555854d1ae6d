#include "tools/host/ParameterAssignment.h"

#include "tools/host/NumberText.h"

#include <cmath>

namespace
{
constexpr int maxTextLength = 1024;

// A parameter that shows at most this many texts over its whole range takes
// one of them, whatever it reports about its steps (a tempo-synced time is
// continuous to the host but shows note divisions).
constexpr int maxListedTexts = 64;
constexpr int numTextSamples = 1000;

juce::String textOf (juce::AudioProcessorParameter& parameter, float normalised)
{
    return parameter.getText (normalised, maxTextLength);
}

bool sameText (const juce::String& a, const juce::String& b)
{
    return a.removeCharacters (" \t").equalsIgnoreCase (b.removeCharacters (" \t"));
}

/** Every text the parameter shows, from its lowest value to its highest. */
juce::StringArray sampleTexts (juce::AudioProcessorParameter& parameter)
{
    juce::StringArray texts;

    for (int i = 0; i <= numTextSamples; ++i)
        texts.addIfNotAlreadyThere (textOf (parameter, (float) i / (float) numTextSamples));

    return texts;
}

/** The units the parameter's texts use after their numbers, such as "Hz" and
    "kHz"; with readableOnly, only those it also reads: a text of its own in
    that unit reads back as itself. */
juce::StringArray unitsOf (juce::AudioProcessorParameter& parameter, const juce::StringArray& texts, bool readableOnly)
{
    juce::StringArray units;

    for (auto& text : texts)
        if (const auto reading = readNumberText (text); reading.has_value() && reading->unit.isNotEmpty())
            if (! readableOnly || textOf (parameter, parameter.getValueForText (text)) == text)
                units.addIfNotAlreadyThere (reading->unit, true);

    return units;
}

/** "k" stands for "kHz" as a user types it; "dB" for "dB". */
bool abbreviates (const juce::String& typed, const juce::String& unit)
{
    return unit.startsWithIgnoreCase (typed);
}

/** The unit that the typed unit stands for, or an empty string. */
juce::String findAbbreviated (const juce::String& typed, const juce::StringArray& units)
{
    for (auto& unit : units)
        if (abbreviates (typed, unit))
            return unit;

    return {};
}

juce::String withNumber (double number, const NumberText& reading)
{
    return juce::String (number, 12, false) + reading.rest;
}

/** A text that reads as the lowest or highest value may name that value or
    lie beyond it: it lies beyond when numbers a little either side of it read
    as the same end of the range. */
bool liesBeyondRange (juce::AudioProcessorParameter& parameter, const NumberText& reading)
{
    const auto step = juce::jmax (1.0, std::abs (reading.number)) * 1.0e-4;

    for (auto nudged : { reading.number - step, reading.number + step })
    {
        const auto value = parameter.getValueForText (withNumber (nudged, reading));

        if (value > 0.0f && value < 1.0f)
            return false;
    }

    return true;
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

struct Reading
{
    float normalised = 0.0f;
    juce::String problem;
};

Reading readListed (juce::AudioProcessorParameter& parameter, const juce::String& text, const juce::StringArray& texts)
{
    for (auto& listed : texts)
    {
        if (! sameText (listed, text))
            continue;

        const auto normalised = parameter.getValueForText (listed);

        if (std::isfinite (normalised) && textOf (parameter, normalised) == listed)
            return { normalised, {} };
    }

    return { 0.0f, quoted (text) + " is not one of its values: " + texts.joinIntoString (", ") };
}

Reading readContinuous (juce::AudioProcessorParameter& parameter, const juce::String& text, const juce::StringArray& texts)
{
    const auto range = "it takes " + describeRange (parameter);
    const auto normalised = parameter.getValueForText (text);

    if (! std::isfinite (normalised))
        return { 0.0f, quoted (text) + " is not a value it reads; " + range };

    // Words it shows itself, such as "off".
    if (! readNumberText (text).has_value() && sameText (textOf (parameter, normalised), text))
        return { normalised, {} };

    const auto reading = readNumberText (text);

    if (! reading.has_value())
        return { 0.0f, quoted (text) + " is not a value it reads; " + range };

    const auto shownUnits = unitsOf (parameter, texts, false);
    const auto readUnits = unitsOf (parameter, texts, true);

    if (reading->unit.isNotEmpty() && findAbbreviated (reading->unit, readUnits).isEmpty())
    {
        if (const auto shownUnit = findAbbreviated (reading->unit, shownUnits); shownUnit.isNotEmpty())
            return { 0.0f, quoted (text) + ": it shows " + shownUnit + " but does not read it; give the value in " + readUnits.joinIntoString (" or ") + ", e.g. " + textOf (parameter, 0.5f) };

        return { 0.0f, quoted (text) + " has a unit it does not show (" + shownUnits.joinIntoString (", ") + "); " + range };
    }

    if ((normalised <= 0.0f || normalised >= 1.0f) && liesBeyondRange (parameter, *reading))
        return { 0.0f, quoted (text) + " is outside its range, " + describeRange (parameter) };

    return { normalised, {} };
}

Reading readText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    const auto texts = sampleTexts (parameter);

    if (text.isEmpty())
        return { 0.0f, "needs a value; it takes " + describeRange (parameter) };

    if (texts.size() <= maxListedTexts)
        return readListed (parameter, text, texts);

    return readContinuous (parameter, text, texts);
}

Reading readNormalised (const juce::String& text)
{
    const auto number = readPlainNumber (text);

    if (! number.has_value() || *number < 0.0 || *number > 1.0)
        return { 0.0f, quoted (text) + " is not a normalised value, a number from 0 to 1" };

    return { (float) *number, {} };
}

juce::StringArray parameterNames (juce::AudioProcessor& plugin)
{
    juce::StringArray names;

    for (auto* parameter : plugin.getParameters())
        names.add (parameter->getName (maxTextLength));

    return names;
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& name)
{
    const auto& parameters = plugin.getParameters();

    if (name.startsWithChar ('#'))
    {
        const auto index = readPlainNumber (name.substring (1));

        if (index.has_value() && *index == std::floor (*index) && *index >= 0 && *index < parameters.size())
            return parameters[(int) *index];

        return nullptr;
    }

    for (auto* parameter : parameters)
        if (parameter->getName (maxTextLength).equalsIgnoreCase (name))
            return parameter;

    return nullptr;
}
} // namespace

juce::String describeRange (juce::AudioProcessorParameter& parameter)
{
    return textOf (parameter, 0.0f) + " to " + textOf (parameter, 1.0f);
}

juce::String applyAssignment (juce::AudioProcessor& plugin, const ParameterAssignment& assignment)
{
    const auto& text = assignment.text;
    const auto name = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = text.fromFirstOccurrenceOf ("=", false, false).trim();

    if (! text.containsChar ('=') || name.isEmpty())
        return "expected NAME=VALUE, got " + quoted (text);

    auto* parameter = findParameter (plugin, name);

    if (parameter == nullptr)
    {
        if (name.startsWithChar ('#'))
            return "no parameter " + name + "; the indices run from 0 to " + juce::String (plugin.getParameters().size() - 1);

        return "no parameter named " + quoted (name) + "; the parameters are: "
               + parameterNames (plugin).joinIntoString (", ");
    }

    const auto reading = assignment.normalised ? readNormalised (value) : readText (*parameter, value);

    if (reading.problem.isNotEmpty())
        return parameter->getName (maxTextLength) + ": " + reading.problem;

    parameter->setValueNotifyingHost (reading.normalised);
    return {};
}
