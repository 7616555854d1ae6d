/*
 * Pins down how parameter values turn into display text and how typed text turns back into values.
 * The number helpers come first, then the text and parse functions that getUnitTexts hands out per
 * unit, each fed from tables through value-parameterised tests. Further on, parse and text are
 * chained to show that typed text survives the round trip, and a last table fixes which pair of
 * functions belongs to which unit. The tests share no state, so a new case is just another row in
 * the matching table.
 */
#include "engine/parameters/ParameterTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace wendle;

//==============================================================================
// Fixed-point numbers

struct FixedCase
{
    // A double, so that rows such as 1.0e40, far beyond the range of a float, can be written.
    double value;
    int places;
    const char* expected;
};

// Carries no state of its own: it ties the rows below to the test body, which googletest runs once
// per row.
class FixedText : public testing::TestWithParam<FixedCase>
{
};

TEST_P (FixedText, FormatsInFixedNotation)
{
    // The names bind by position, so they must follow the order of the struct's members; the same
    // holds for the other tables here.
    const auto [value, places, expected] = GetParam();
    EXPECT_EQ (fixedText (value, places), juce::String (expected));
}

// Digits are rounded, not cut: 19.999 at two places gives 20.00 and 12.75 at none gives 13. A
// negative value that rounds to zero keeps its minus, as -0.04 shows with -0.0. Large values are
// written out in full, never with an exponent: the digits of 1.0e40 are those of the nearest
// double, which is why they do not end in zeros only.
INSTANTIATE_TEST_SUITE_P (Numbers,
                          FixedText,
                          testing::Values (FixedCase { 0.0, 1, "0.0" },
                                           FixedCase { -6.0206, 1, "-6.0" },
                                           FixedCase { 6.0206, 1, "6.0" },
                                           FixedCase { -0.04, 1, "-0.0" },
                                           FixedCase { -0.0, 1, "-0.0" },
                                           FixedCase { 0.05, 3, "0.050" },
                                           FixedCase { 19.999, 2, "20.00" },
                                           FixedCase { 0.25, 7, "0.2500000" },
                                           FixedCase { 1.0e-9, 2, "0.00" },
                                           FixedCase { 1234567.0, 1, "1234567.0" },
                                           FixedCase { 3.0e20, 1, "300000000000000000000.0" },
                                           FixedCase { 1.0e40, 7, "10000000000000000303786028427003666890752.0000000" },
                                           // No places: still fixed notation, where JUCE's own text turns general.
                                           FixedCase { 1234567.0, 0, "1234567" },
                                           FixedCase { 12.75, 0, "13" },
                                           FixedCase { -3.0, 0, "-3" }));

// A plain TEST may share the name FixedText with the parameterised suite, because googletest
// registers that one with its instance name in front, as Numbers/FixedText.
TEST (FixedText, MatchesJuceStringWithDecimalPlaces)
{
    // Compares 14 floats at 1 to 7 places. Zero places stay out, since JUCE's own text leaves
    // fixed notation there and the two would differ.
    for (const auto value : { 0.0f, -0.0f, 1.0f, -6.0206f, 0.05f, 19.999f, 316.22f, -100.0f, 1.0e-5f, 0.1f, 999.5f, 5.0f, -0.049f, 12345.678f })
        for (int places = 1; places <= 7; ++places)
            EXPECT_EQ (fixedText (value, places), juce::String (value, places)) << value << " with " << places;
}

struct IntervalCase
{
    // The step between neighbouring values of a parameter; 0 stands for no fixed step.
    float interval;
    int expectedPlaces;
};

class IntervalPlaces : public testing::TestWithParam<IntervalCase>
{
};

// A step is shown in full when the text has as many places as the step has decimals: with steps of
// 0.25, one place would give 0.25 and 0.5 a rounded or misleading text.
TEST_P (IntervalPlaces, ShowEveryStep)
{
    EXPECT_EQ (decimalPlacesForInterval (GetParam().interval), GetParam().expectedPlaces);
}

// The count ends at the last decimal that is not zero: 2.5 needs one place, 0.125 three, whole
// steps none. An interval of 0 gets the full seven places. One of 1.0e-9 has no digit within seven
// places and comes out as 0 places, so a tiny interval and no interval give opposite results.
INSTANTIATE_TEST_SUITE_P (Intervals,
                          IntervalPlaces,
                          testing::Values (IntervalCase { 0.0f, 7 },
                                           IntervalCase { 1.0f, 0 },
                                           IntervalCase { 5.0f, 0 },
                                           IntervalCase { 0.01f, 2 },
                                           IntervalCase { 0.25f, 2 },
                                           IntervalCase { 0.5f, 1 },
                                           IntervalCase { 2.5f, 1 },
                                           IntervalCase { 0.001f, 3 },
                                           IntervalCase { 0.125f, 3 },
                                           IntervalCase { 1.0e-7f, 7 },
                                           IntervalCase { 1.0e-9f, 0 }));

//==============================================================================
// Unit texts

struct TextCase
{
    // The unit enumerators convert to int without a cast, which is how getUnitTexts takes them.
    int unit;
    float value;
    const char* expected;
};

class UnitValueText : public testing::TestWithParam<TextCase>
{
};

// The text functions take three arguments: the real value, the normalised value and a maximum
// length. Each row is called twice with different second and third arguments and must give the
// same text.
TEST_P (UnitValueText, UsesTheRealValueAlone)
{
    const auto [unit, value, expected] = GetParam();
    const auto text = getUnitTexts (unit).text;
    // Ends the test here for a unit without a text function; the calls below would otherwise go
    // through a null pointer.
    ASSERT_NE (text, nullptr);

    EXPECT_EQ (text (value, 0.0f, 0), juce::String (expected));

    // Neither the normalised value nor a maximum length changes the text.
    EXPECT_EQ (text (value, 0.77f, 2), juce::String (expected));
}

// The percentage is cut, not rounded: 0.555 is 55.5 % and shows 55%, and 0.009 is 0.9 % and shows
// 0%.
INSTANTIATE_TEST_SUITE_P (Percent,
                          UnitValueText,
                          testing::Values (TextCase { Percent, 0.5f, "50%" },
                                           TextCase { Percent, 0.555f, "55%" },
                                           TextCase { Percent, 1.0f, "100%" },
                                           TextCase { Percent, 0.0f, "0%" },
                                           TextCase { Percent, 0.009f, "0%" }));

// The range 0 to 1 maps to -100 % to +100 % with 0.5 in the middle: 0.75 lies 0.25 above it, times
// 200 is +50%. Only the exact middle says off. Close to it the number is cut to zero but the sign
// stays, so 0.502 (0.4 %) shows +0% and 0.499 (-0.2 %) shows -0%.
INSTANTIATE_TEST_SUITE_P (BipolarPercent,
                          UnitValueText,
                          testing::Values (TextCase { BipolarPercent, 0.75f, "+50%" },
                                           TextCase { BipolarPercent, 0.25f, "-50%" },
                                           TextCase { BipolarPercent, 0.5f, "off" },
                                           TextCase { BipolarPercent, 0.502f, "+0%" },
                                           TextCase { BipolarPercent, 0.499f, "-0%" },
                                           TextCase { BipolarPercent, 1.0f, "+100%" },
                                           TextCase { BipolarPercent, 0.0f, "-100%" }));

// The value is a linear gain, shown as 20 * log10 (gain): 0.5 gives -6.02 and so -6.0 dB. The text
// stops at -100.0 dB, which catches 1.0e-6 (really -120 dB) as well as zero and negative gains,
// for which there is no logarithm. DecibelsWithInf differs for a gain of exactly 0 only; a
// negative gain still shows -100.0 dB there.
INSTANTIATE_TEST_SUITE_P (Decibels,
                          UnitValueText,
                          testing::Values (TextCase { Decibels, 1.0f, "0.0 dB" },
                                           TextCase { Decibels, 0.5f, "-6.0 dB" },
                                           TextCase { Decibels, 2.0f, "6.0 dB" },
                                           TextCase { Decibels, 0.99f, "-0.1 dB" },
                                           TextCase { Decibels, 0.999f, "-0.0 dB" },
                                           TextCase { Decibels, 0.0f, "-100.0 dB" },
                                           TextCase { Decibels, -1.0f, "-100.0 dB" },
                                           TextCase { Decibels, 1.0e-6f, "-100.0 dB" },
                                           TextCase { Decibels, 15.848932f, "24.0 dB" },
                                           TextCase { DecibelsWithInf, 0.0f, "-inf" },
                                           TextCase { DecibelsWithInf, 1.0f, "0.0 dB" },
                                           TextCase { DecibelsWithInf, 0.5f, "-6.0 dB" },
                                           TextCase { DecibelsWithInf, -1.0f, "-100.0 dB" },
                                           TextCase { DecibelsWithInf, 1.0e-6f, "-100.0 dB" }));

// The number of decimals follows the value before rounding: 19.999 is below 20, gets two places
// and shows 20.00Hz, while 20.0 shows 20Hz. In the same way 0.05 gets three places and 0.1 two.
// The change to kHz comes early enough that 999.5 reads 1.0kHz and never 1000Hz. Both frequency
// units give the same texts, since they differ in no way that the text depends on.
INSTANTIATE_TEST_SUITE_P (Frequency,
                          UnitValueText,
                          testing::Values (TextCase { FrequencyLog, 316.23f, "316Hz" },
                                           TextCase { FrequencyLog, 19.999f, "20.00Hz" },
                                           TextCase { FrequencyLog, 0.05f, "0.050Hz" },
                                           TextCase { FrequencyLog, 0.1f, "0.10Hz" },
                                           TextCase { FrequencyLog, 20.0f, "20Hz" },
                                           TextCase { FrequencyLog, 999.0f, "999Hz" },
                                           TextCase { FrequencyLog, 999.5f, "1.0kHz" },
                                           TextCase { FrequencyLog, 5000.0f, "5.0kHz" },
                                           TextCase { FrequencyLog, 12345.0f, "12.3kHz" },
                                           TextCase { FrequencyQuartic, 316.23f, "316Hz" },
                                           TextCase { FrequencyQuartic, 999.5f, "1.0kHz" },
                                           TextCase { FrequencyQuartic, 0.05f, "0.050Hz" }));

// SignedValue takes its sign from the value before rounding, so 0.04 shows +0.0 and -0.04 shows
// -0.0, while exactly 0 has no sign. PlainValue never writes a plus, and keeps to fixed notation
// for large numbers.
INSTANTIATE_TEST_SUITE_P (Values,
                          UnitValueText,
                          testing::Values (TextCase { SignedValue, 0.5f, "+0.5" },
                                           TextCase { SignedValue, -0.5f, "-0.5" },
                                           TextCase { SignedValue, 0.0f, "0.0" },
                                           TextCase { SignedValue, 0.04f, "+0.0" },
                                           TextCase { SignedValue, -0.04f, "-0.0" },
                                           TextCase { PlainValue, 3.14159f, "3.1" },
                                           TextCase { PlainValue, -0.04f, "-0.0" },
                                           TextCase { PlainValue, 1234567.0f, "1234567.0" }));

// The letter carries the sign and the number is cut towards zero: 0.5 shows 0R and -0.5 shows 0L.
// Center is kept for exactly 0.
INSTANTIATE_TEST_SUITE_P (Pan,
                          UnitValueText,
                          testing::Values (TextCase { Pan, 30.0f, "30R" },
                                           TextCase { Pan, -30.0f, "30L" },
                                           TextCase { Pan, 0.5f, "0R" },
                                           TextCase { Pan, -0.5f, "0L" },
                                           TextCase { Pan, 0.0f, "Center" },
                                           TextCase { Pan, 100.0f, "100R" }));

// Three values have words: 0 is mono, 0.5 is off and 1 is wide. The others show as a percentage of
// the full range, not as a distance from the middle, so 0.25 is 25% and 0.75 is 75%.
INSTANTIATE_TEST_SUITE_P (StereoWidth,
                          UnitValueText,
                          testing::Values (TextCase { StereoWidth, 0.25f, "25%" },
                                           TextCase { StereoWidth, 0.5f, "off" },
                                           TextCase { StereoWidth, 1.0f, "wide" },
                                           TextCase { StereoWidth, 0.0f, "mono" },
                                           TextCase { StereoWidth, 0.75f, "75%" }));

INSTANTIATE_TEST_SUITE_P (BipolarValue,
                          UnitValueText,
                          testing::Values (TextCase { BipolarValue, 37.9f, "+37" },
                                           TextCase { BipolarValue, -37.9f, "-37" },
                                           TextCase { BipolarValue, -0.5f, "0" },
                                           TextCase { BipolarValue, 0.0005f, "off" },
                                           TextCase { BipolarValue, 0.0f, "off" },
                                           // 0.001 in single precision lies above 0.001 in double.
                                           TextCase { BipolarValue, 0.001f, "+0" },
                                           TextCase { BipolarValue, -0.001f, "0" },
                                           TextCase { NegativeValue, -37.9f, "-37" },
                                           TextCase { NegativeValue, -200.0f, "-200" },
                                           TextCase { NegativeValue, 0.0f, "off" }));

//==============================================================================
// Unit parses

struct ParseCase
{
    int unit;
    const char* text;
    // The real value, not the normalised one. Where it is not a round number, the rows write it as
    // a single-precision formula.
    float expected;
};

class UnitValueParse : public testing::TestWithParam<ParseCase>
{
};

// Each parse takes the text alone and hands back the real value, the same quantity that the text
// function of its unit takes as its first argument.
TEST_P (UnitValueParse, ReadsTheRealValue)
{
    const auto [unit, text, expected] = GetParam();
    const auto parse = getUnitTexts (unit).parse;
    ASSERT_NE (parse, nullptr);

    // Compared exactly, without a tolerance: a parse that did its arithmetic in other steps or in
    // double precision could differ in the last bit and fail.
    EXPECT_EQ (parse (text), expected) << "\"" << text << "\"";
}

// The number at the start counts and is divided by 100; leading blanks are skipped, and a percent
// sign may be there, be set apart or be left out. Text that starts with no number, a word or
// nothing at all, reads as 0.
INSTANTIATE_TEST_SUITE_P (Percent,
                          UnitValueParse,
                          testing::Values (ParseCase { Percent, "50%", 0.5f },
                                           ParseCase { Percent, "50", 0.5f },
                                           ParseCase { Percent, "50 %", 0.5f },
                                           ParseCase { Percent, "  12.5", 0.125f },
                                           ParseCase { Percent, "abc", 0.0f },
                                           ParseCase { Percent, "", 0.0f },
                                           ParseCase { StereoWidth, "25%", 0.25f },
                                           ParseCase { StereoWidth, "wide", 0.0f },
                                           ParseCase { StereoWidth, "mono", 0.0f }));

// The reverse of the text: 0.5 + number / 100 * 0.5, so -50 gives 0.25. Nothing is clamped here,
// as 150 giving 1.25 shows, so a caller that needs 0 to 1 has to limit the result itself. Words
// and empty text count as 0 and land on the middle, 0.5.
INSTANTIATE_TEST_SUITE_P (BipolarPercent,
                          UnitValueParse,
                          testing::Values (ParseCase { BipolarPercent, "+50%", 0.75f },
                                           ParseCase { BipolarPercent, "-50%", 0.25f },
                                           ParseCase { BipolarPercent, "off", 0.5f },
                                           ParseCase { BipolarPercent, "0", 0.5f },
                                           ParseCase { BipolarPercent, "150", 1.25f },
                                           ParseCase { BipolarPercent, "+0.4%", 0.5f + (0.4f / 100.0f) * 0.5f },
                                           ParseCase { BipolarPercent, "-12.5", 0.5f - (12.5f / 100.0f) * 0.5f },
                                           ParseCase { BipolarPercent, "", 0.5f }));

// Decibels become a gain by 10 ^ (dB * 0.05), so empty text, read as 0 dB, gives 1 and not
// silence. From -100 downwards the gain is exactly 0, which includes -inf; -99.9 is still
// calculated, to about 0.00001.
INSTANTIATE_TEST_SUITE_P (Decibels,
                          UnitValueParse,
                          testing::Values (ParseCase { Decibels, "-6 dB", powf (10.0f, -6.0f * 0.05f) },
                                           ParseCase { Decibels, "-6", powf (10.0f, -6.0f * 0.05f) },
                                           ParseCase { Decibels, "6.0 dB", powf (10.0f, 6.0f * 0.05f) },
                                           ParseCase { Decibels, "0 dB", 1.0f },
                                           ParseCase { Decibels, "", 1.0f },
                                           ParseCase { Decibels, "-99.9", powf (10.0f, -99.9f * 0.05f) },
                                           ParseCase { Decibels, "-100", 0.0f },
                                           ParseCase { Decibels, "-120 dB", 0.0f },
                                           ParseCase { Decibels, "-inf", 0.0f },
                                           ParseCase { DecibelsWithInf, "-inf", 0.0f },
                                           ParseCase { DecibelsWithInf, "-6", powf (10.0f, -6.0f * 0.05f) }));

// A k after the number, in either case and with or without a blank before it, multiplies by 1000:
// 1.5k gives 1500. Without it the number is taken as Hz, whatever else follows.
INSTANTIATE_TEST_SUITE_P (Frequency,
                          UnitValueParse,
                          testing::Values (ParseCase { FrequencyLog, "1.5k", 1500.0f },
                                           ParseCase { FrequencyLog, "1.5 kHz", 1500.0f },
                                           ParseCase { FrequencyLog, "1.5K", 1500.0f },
                                           ParseCase { FrequencyLog, "440Hz", 440.0f },
                                           ParseCase { FrequencyLog, "316Hz", 316.0f },
                                           ParseCase { FrequencyLog, "", 0.0f },
                                           ParseCase { FrequencyQuartic, "2kHz", 2000.0f },
                                           ParseCase { FrequencyQuartic, "20.00Hz", 20.0f }));

// The number is handed on without scaling, and exponents are understood: 1e3 is 1000.
INSTANTIATE_TEST_SUITE_P (Values,
                          UnitValueParse,
                          testing::Values (ParseCase { SignedValue, "-0.25", -0.25f },
                                           ParseCase { SignedValue, "+0.5", 0.5f },
                                           ParseCase { SignedValue, "1e3", 1000.0f },
                                           ParseCase { SignedValue, "abc", 0.0f },
                                           ParseCase { PlainValue, "3.1", 3.1f },
                                           ParseCase { PlainValue, "", 0.0f }));

// An L in either case negates the number and an R leaves it as it is. A minus in front is applied
// too, so -30L is negated twice and ends at +30, while -30 without a letter stays on the left.
INSTANTIATE_TEST_SUITE_P (Pan,
                          UnitValueParse,
                          testing::Values (ParseCase { Pan, "30L", -30.0f },
                                           ParseCase { Pan, "30l", -30.0f },
                                           ParseCase { Pan, "30R", 30.0f },
                                           ParseCase { Pan, "Center", 0.0f },
                                           ParseCase { Pan, "-30L", 30.0f },
                                           ParseCase { Pan, "-30", -30.0f }));

// A number other than 0 is moved 0.0001 away from zero. The text function cuts decimals, so a 37
// that later lost a tiny fraction would show +36; 37.0001 has room for that. Zero is not moved, or
// it would no longer read as exactly 0.
INSTANTIATE_TEST_SUITE_P (BipolarValue,
                          UnitValueParse,
                          testing::Values (ParseCase { BipolarValue, "37", 37.0f + 0.0001f },
                                           ParseCase { BipolarValue, "-37", -37.0f - 0.0001f },
                                           ParseCase { BipolarValue, "+37", 37.0f + 0.0001f },
                                           ParseCase { BipolarValue, "off", 0.0f },
                                           ParseCase { BipolarValue, "0", 0.0f },
                                           ParseCase { NegativeValue, "-150", -150.0f - 0.0001f }));

// A text that a truncating or signed text function writes reads as a value
// that shows it again, also where the plain rule lands a rounding below the
// typed number or drops the sign of a zero.
struct ShownAgainCase
{
    int unit;
    const char* text;
    // What the text function must write for the parsed value. It may differ from the typed text,
    // for instance by an added unit or cut decimals.
    const char* shown;
};

class UnitParseThenText : public testing::TestWithParam<ShownAgainCase>
{
};

// Runs a parse and the text function of the same unit one after the other. It guards the agreement
// between the two: changing the rounding in either of them alone can break it.
TEST_P (UnitParseThenText, ShowsTheTypedText)
{
    const auto [unit, text, shown] = GetParam();
    const auto pair = getUnitTexts (unit);
    ASSERT_NE (pair.parse, nullptr);

    // The 0.0f and 0 are the normalised value and maximum length, which these texts do not use. On
    // failure the message gives the value in between, which tells whether the parse or the text
    // went wrong.
    EXPECT_EQ (pair.text (pair.parse (text), 0.0f, 0), shown) << "\"" << text << "\" read as " << pair.parse (text);
}

// In single precision 53 / 100 is about 0.52999997; times 100 that is just under 53 and would be
// cut to 52%. The pair has to make up for this without rounding up real fractions: 52.5% must
// still show 52%.
INSTANTIATE_TEST_SUITE_P (Percent,
                          UnitParseThenText,
                          testing::Values (ShownAgainCase { Percent, "53%", "53%" },
                                           ShownAgainCase { Percent, "59", "59%" },
                                           ShownAgainCase { Percent, "52.5%", "52%" },
                                           ShownAgainCase { Percent, "100%", "100%" },
                                           ShownAgainCase { StereoWidth, "53%", "53%" }));

// With the plain rule -14% gives about 0.43000001, which lies 13.999999 % below the middle and
// would be cut to -13%. A signed zero must not land on 0.5, because that shows off: +0% has to
// read as slightly more and -0% as slightly less, also after a leading blank. An unsigned 0% does
// mean the middle.
INSTANTIATE_TEST_SUITE_P (BipolarPercent,
                          UnitParseThenText,
                          testing::Values (ShownAgainCase { BipolarPercent, "-14%", "-14%" },
                                           ShownAgainCase { BipolarPercent, "+4%", "+4%" },
                                           ShownAgainCase { BipolarPercent, "+29%", "+29%" },
                                           ShownAgainCase { BipolarPercent, "+0%", "+0%" },
                                           ShownAgainCase { BipolarPercent, "-0%", "-0%" },
                                           ShownAgainCase { BipolarPercent, " -0", "-0%" },
                                           ShownAgainCase { BipolarPercent, "0%", "off" },
                                           ShownAgainCase { BipolarPercent, "-100%", "-100%" }));

// A gain of exactly 1 shows 0.0 dB, so a typed minus zero has to read as a gain slightly below 1
// for its sign to come back.
INSTANTIATE_TEST_SUITE_P (Decibels,
                          UnitParseThenText,
                          testing::Values (ShownAgainCase { Decibels, "-0.0 dB", "-0.0 dB" },
                                           ShownAgainCase { Decibels, "-0", "-0.0 dB" },
                                           ShownAgainCase { Decibels, "0.0 dB", "0.0 dB" },
                                           ShownAgainCase { Decibels, "-0.1 dB", "-0.1 dB" }));

TEST (UnitValueParse, WordsTheTextsWriteReadAsTheirNumberRule)
{
    // "-inf" is minus infinity to the number rule, which the plain parses hand on.
    EXPECT_EQ (getUnitTexts (PlainValue).parse ("-inf"), -std::numeric_limits<float>::infinity());
    // No number at the start reads as 0, which is the centre here; the r at the end of the word
    // changes nothing.
    EXPECT_EQ (getUnitTexts (Pan).parse ("Center"), 0.0f);
    // The same zero, put through the bipolar rule, becomes the middle of the range.
    EXPECT_EQ (getUnitTexts (BipolarPercent).parse ("off"), 0.5f);
}

//==============================================================================
// Which pair each unit gets

struct PairCase
{
    // An int rather than an enumerator, so that numbers that belong to no unit can be tried too.
    int unit;
    UnitTextFunction text;
    UnitParseFunction parse;
};

class UnitPair : public testing::TestWithParam<PairCase>
{
};

// Compares function addresses and calls nothing, so a unit wired to the wrong function fails here
// even if both functions happen to agree on the values tested above.
TEST_P (UnitPair, IsTheOneOfItsUnit)
{
    const auto [unit, text, parse] = GetParam();
    const auto texts = getUnitTexts (unit);

    // For a number without a unit the expected pointers are null, so anyone calling getUnitTexts
    // with an unchecked number has to test them before use.
    EXPECT_EQ (texts.text, text);
    EXPECT_EQ (texts.parse, parse);
}

// Several units share functions: both frequencies use one pair, as do BipolarValue and
// NegativeValue, and a change to such a function reaches each unit that uses it. Others share the
// parse alone: the two decibel units, SignedValue with PlainValue, and StereoWidth with Percent. A
// new unit needs a row here, and if it takes the number 12, the row that expects null for it has
// to move on.
INSTANTIATE_TEST_SUITE_P (AllUnits,
                          UnitPair,
                          testing::Values (PairCase { Percent, UnitText::percent, UnitParse::percent },
                                           PairCase { BipolarPercent, UnitText::bipolarPercent, UnitParse::bipolarPercent },
                                           PairCase { DecibelsWithInf, UnitText::decibelsWithInf, UnitParse::decibels },
                                           PairCase { Decibels, UnitText::decibels, UnitParse::decibels },
                                           PairCase { FrequencyLog, UnitText::frequency, UnitParse::frequency },
                                           PairCase { FrequencyQuartic, UnitText::frequency, UnitParse::frequency },
                                           PairCase { SignedValue, UnitText::signedValue, UnitParse::plainNumber },
                                           PairCase { PlainValue, UnitText::plainValue, UnitParse::plainNumber },
                                           PairCase { Pan, UnitText::pan, UnitParse::pan },
                                           PairCase { StereoWidth, UnitText::stereoWidth, UnitParse::percent },
                                           PairCase { BipolarValue, UnitText::bipolarValue, UnitParse::bipolarValue },
                                           PairCase { NegativeValue, UnitText::bipolarValue, UnitParse::bipolarValue },
                                           PairCase { 12, nullptr, nullptr },
                                           PairCase { -1, nullptr, nullptr }));
} // namespace
