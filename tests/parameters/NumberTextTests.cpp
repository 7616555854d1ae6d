/*
 * Checks readNumber against juce::String::getDoubleValue over a table of texts, then against
 * written-out results where exponents or mantissas are huge. The last test goes through
 * readDoubleAttribute, which reads its number from an XML attribute.
 */
#include "engine/parameters/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using wendle::readNumber;

// Texts JUCE reads without undefined behaviour: ours reads them bit for bit alike.
const char* const textsReadAsJuceReadsThem[] = {
    "0",
    "1",
    "-1",
    "+1",
    "0.5",
    ".5",
    "-.5",
    "5.",
    "  \t\r\n0.25",
    "1e3",
    "1E3",
    "1e+3",
    "1e-3",
    "-1.5e-7",
    "0.2222222238779068",
    "0.05000000074505806",
    "-0.300000011920929",
    "1e308",
    "-1e308",
    "1e309",
    "1e-320",
    "1e-400",
    "12345678901234567890123",
    "0.12345678901234567890123",
    "123456789012345678901234e-10",
    "00012",
    "-0",
    "-0.0",
    "0.0",
    "1e",
    "1e+",
    "1e-",
    "1.2.3",
    "1,5",
    "50%",
    "-6 dB",
    "1.5kHz",
    "30L",
    "nan",
    "NaN",
    "-nan",
    "inf",
    "-inf",
    "+INF",
    "infinity",
    "na",
    "in",
    "n",
    "i",
    "",
    " ",
    "-",
    "+",
    ".",
    "-.",
    "off",
    "Center",
    "wide",
    "\xc3\xa9",
    "1e0308",
    "999999999999999999999999999999999999",
};

TEST (NumberText, ReadsAsJuceReadsEveryWellBehavedText)
{
    for (const auto* text : textsReadAsJuceReadsThem)
    {
        SCOPED_TRACE (text);
        const auto juceValue = juce::String (juce::CharPointer_UTF8 (text)).getDoubleValue();
        const auto ours = readNumber (juce::String (juce::CharPointer_UTF8 (text)));

        // A NaN equals nothing, itself included, so it gets a check of its own. The other results
        // are compared byte by byte, which tells -0.0 from 0.0 where == would not.
        if (std::isnan (juceValue))
            EXPECT_TRUE (std::isnan (ours));
        else
            EXPECT_EQ (std::memcmp (&ours, &juceValue, sizeof (double)), 0) << ours << " vs " << juceValue;
    }
}

TEST (NumberText, HugeExponentsGiveInfinityOrZero)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    // Several exponents overflow 32 bits: 4294967306 is 2^32 + 10 and would wrap round to 10,
    // giving 1e10 instead of infinity.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        { "1e9999999999", infinity },
        { "-1e9999999999", -infinity },
        { "1e-9999999999", 0.0 },
        { "1e99999999999999999999999999999999", infinity },
        { "1e-99999999999999999999999999999999", 0.0 },
        { "1e2147483648", infinity },
        { "1e4294967306", infinity },
        // A mantissa of 400 digits shifts a large exponent further.
        { "1e-300", 1e-300 },
        // Zeros stay zero whatever their exponent.
        { "0e9999999999", 0.0 },
        { "0e400", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (readNumber (c.text), c.expected);
    }

    // About 1e400, past the largest double of about 1.8e308, without any exponent written.
    EXPECT_EQ (readNumber (juce::String::repeatedString ("9", 400)), infinity);
    // The digits alone overflow, but with the exponent the value is 99999.99..., which rounds to
    // 1e5: digits and exponent must be combined before the range is judged.
    EXPECT_EQ (readNumber (juce::String::repeatedString ("9", 400) + "e-395"), 1e5);
}

TEST (NumberText, AttributesReadWithTheDefaultWhenMissing)
{
    juce::XmlElement element ("a");
    element.setAttribute ("Mix", "1e9999999999");
    element.setAttribute ("Text", "abc");

    EXPECT_EQ (wendle::readDoubleAttribute (element, "Mix", 0.5), std::numeric_limits<double>::infinity());
    // The default stands in for an absent attribute only; one that is there without a number reads
    // as 0.
    EXPECT_EQ (wendle::readDoubleAttribute (element, "Text", 0.5), 0.0);
    EXPECT_EQ (wendle::readDoubleAttribute (element, "Missing", 0.5), 0.5);
}
} // namespace
