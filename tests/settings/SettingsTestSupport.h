/*
 * Gives tests paths inside the private settings base and ways to read, change and check a
 * processor's parameters. A state test can move the parameters off their defaults, take a snapshot
 * of their values, save and restore, then compare a second snapshot with the first. The helpers
 * keep no state of their own and act directly on the processor passed in. Failed checks are
 * recorded as non-fatal, so the calling test runs on.
 */
#pragma once

#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/** Small helpers shared by the settings, preset and state tests. */
namespace settingsTest
{
/** What JUCE's default text format puts before the root element. */
inline const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

using test::getPresetsFolder;
using test::getProductSettingsFile;
using test::getSharedSettingsFile;
using test::readBytes;
using test::ScopedEnvironment;
using test::writeBytes;

/** The maker's folder inside this test process's settings base. */
inline juce::File getRoot() { return test::getSettingsBase().getChildFile ("Veltrasond"); }
// Only builds the path and creates nothing, so a test can put a file or a link there first.
inline juce::File getSettingsFolder() { return getRoot().getChildFile ("Settings"); }

// Values are normalised and in the processor's parameter order, so two snapshots of the same
// processor can be compared element by element.
inline std::vector<float> getValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// Returns the first parameter with exactly this name. If there is none, it records a failure and
// returns null, so callers must check before they use the result.
inline juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

/** Moves every parameter away from its default, each to a value of its own. */
inline void setDistinctValues (juce::AudioProcessor& processor)
{
    int index = 0;

    for (auto* parameter : processor.getParameters())
    {
        // A switch goes to the opposite of its default. A continuous parameter gets a value from
        // its position among all parameters: index 3 gives 0.05 + 0.141 = 0.191, and index 20
        // gives 0.99, the last one below 1.
        if (parameter->isBoolean())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() >= 0.5f ? 0.0f : 1.0f);
        else if (parameter->isDiscrete())
            parameter->setValueNotifyingHost (7.0f / 9.0f);
        else
            parameter->setValueNotifyingHost (0.05f + 0.047f * (float) index);

        ++index;
    }
}

/** Normalised values finite and in 0..1, stored values inside each range. */
inline void expectParametersInRange (ZerfalSpheresProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());
        const auto normalised = parameter->getValue();
        EXPECT_TRUE (std::isfinite (normalised));
        EXPECT_GE (normalised, 0.0f);
        EXPECT_LE (normalised, 1.0f);

        // The concrete type decides which stored value is checked; a parameter of another type
        // gets only the normalised checks above.
        if (auto* floatParameter = dynamic_cast<wendle::WendleParameterFloat*> (parameter))
        {
            const auto value = floatParameter->value.load();
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (value, floatParameter->range.start);
            EXPECT_LE (value, floatParameter->range.end);
        }
        else if (auto* choiceParameter = dynamic_cast<wendle::WendleParameterChoice*> (parameter))
        {
            const auto index = choiceParameter->value.load();
            // The choice is stored as a float but must be a whole index: 2.5 would fail here even
            // though it lies in range.
            EXPECT_EQ (index, std::round (index));
            EXPECT_GE (index, 0.0f);
            EXPECT_LE (index, (float) (choiceParameter->choices.size() - 1));
        }
        else if (auto* boolParameter = dynamic_cast<wendle::WendleParameterBool*> (parameter))
        {
            EXPECT_GE (boolParameter->value.load(), 0.0f);
            EXPECT_LE (boolParameter->value.load(), 1.0f);
        }
    }
}
} // namespace settingsTest
