/*
 * Gives tests the settings paths, ways to read, move and check a processor's parameters, and a
 * table of awkward strings with two conversions that keep their bytes. The parameter helpers walk
 * getParameters() in its own order, so two results of getValues for one processor line up by
 * position. Failures found here are recorded as non-fatal, so control returns to the calling test.
 * Text travels from a table entry through stringOfBytes into a juce::String and comes back through
 * bytesOf for a comparison of raw bytes.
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
inline juce::File getSettingsFolder() { return getRoot().getChildFile ("Settings"); }

// Normalised values in getParameters() order, so a test can compare a snapshot from before a save
// with one from after a load, position by position.
inline std::vector<float> getValues (juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

// Gives the first parameter whose name, cut to 100 characters, equals the one asked for. The
// pointer still belongs to the processor.
inline juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    // ADD_FAILURE marks the test as failed but does not leave it, so a caller must expect nullptr
    // before it uses the result.
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

/** Moves every parameter away from its default, each to a value of its own. */
inline void setDistinctValues (juce::AudioProcessor& processor)
{
    int index = 0;

    for (auto* parameter : processor.getParameters())
    {
        // A switch goes to the side opposite its default: a default of 1 becomes 0, and a default
        // of 0 becomes 1.
        if (parameter->isBoolean())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() >= 0.5f ? 0.0f : 1.0f);
        else if (parameter->isDiscrete())
            parameter->setValueNotifyingHost (7.0f / 9.0f);
        else
            parameter->setValueNotifyingHost (0.05f + 0.047f * (float) index);

        // Switches and discrete parameters advance the index too, so a continuous value depends on
        // the position among all parameters: index 3 gives 0.05 + 0.141 = 0.191. Index 20 gives
        // 0.99, the last one inside 0..1.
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

        // The casts pick the rule for the stored value. A parameter of none of these three types
        // gets the normalised checks alone.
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
            // A choice is stored as a float but must be a whole index; with three choices 0, 1 and
            // 2 pass, and 1.5 fails here although it lies in range.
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

/** Texts a user, a host or a file system may put into a document of ours,
    as the bytes a juce::String holds; none contains "/" or NUL, so each is
    also a file name. */
struct UnusualText
{
    const char* name;
    std::string bytes;
};

inline std::string everyControlCharacter()
{
    std::string text;

    // Starts at 1 because a NUL would end the text in bytesOf. The result is 32 bytes: 0x01 to
    // 0x1f, then 0x7f.
    for (char c = 1; c < 0x20; ++c)
        text += c;

    return text + "\x7f";
}

inline const std::vector<UnusualText>& getUnusualTexts()
{
    // Built on the first call and kept until the process ends, so references to its entries stay
    // valid between tests.
    static const std::vector<UnusualText> texts {
        { "every control character", everyControlCharacter() },
        { "U+FFFE and U+FFFF", "Sound \xef\xbf\xbe\xef\xbf\xbf" },
        { "a lone high surrogate", "a\xed\xa0\x80 z" },
        { "a lone low surrogate", "a\xed\xb3\xa9 z" },
        { "a Latin-1 name, not UTF-8", "Caf\xe9 Cr\xe8me \xc4rger \xfc" },
        { "bytes that are no UTF-8 at all", "\xff\xfe\x80\xc0\xaf\xf8\x88\x80\x80\x80\xc3" },
        { "a code point above U+10FFFF", "\xf4\x90\x80\x80 \xf7\xbf\xbf\xbf" },
        { "emoji", "\xf0\x9f\x8e\xb5 Pad \xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd \xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x8e\xa4" },
        { "right-to-left text",
          "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x80\x8f\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xe2\x80\xaeRTL\xe2\x80\xac" },
        { "XML's own characters, references and section ends", "<a b=\"&amp;&#1;&#x41;\"> ]]> '\"&" },
        { "the noncharacters U+FDD0 and U+FDEF", "\xef\xb7\x90;41;\xef\xb7\x90\xef\xb7\xaf" },
        { "blanks at both ends", "  \t padded \r\n " },
        { "a very long name", []
          {
              std::string text;

              // One round adds 12 bytes, so the name has 3600 bytes in all.
              for (int index = 0; index < 300; ++index)
                  text += "Sph\xc3\xa4re\x01\xf0\x9f\x8e\xb5";

              return text;
          }() },
    };

    return texts;
}

// GoogleTest finds this by the argument's namespace and prints the name, which keeps raw control
// and invalid bytes out of the test log.
inline void PrintTo (const UnusualText& text, std::ostream* out) { *out << text.name; }

/** A string holding exactly these bytes, whether UTF-8 or not. */
inline juce::String stringOfBytes (const std::string& bytes)
{
    // Empty input returns early, so the pointer pair below spans at least one byte.
    if (bytes.empty())
        return {};

    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

inline std::string bytesOf (const juce::String& text) { return text.toRawUTF8(); }
} // namespace settingsTest
