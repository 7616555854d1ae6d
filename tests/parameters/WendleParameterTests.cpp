/*
 * Pins down how the bool, choice and float parameters behave towards a host and towards the audio
 * code. A normalised value enters through setValue, is stored as a real value and reported to the
 * change callback; syncSmoother or applySmoothedGain later hands it to the smoother, which ramps
 * towards it one step per sample. The expected numbers follow that path: conversion through the
 * range, then texts and parses, then ramp counts and gains. Many checks compare floats exactly, so
 * even a reordered calculation in the parameter classes can make them fail.
 */
#include "engine/parameters/ParameterTexts.h"
#include "engine/parameters/WendleParameterBool.h"
#include "engine/parameters/WendleParameterChoice.h"
#include "engine/parameters/WendleParameterFloat.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace wendle;

// One callback run, kept in the order of arrival so that tests can check both the count and the
// arguments.
struct Call
{
    juce::String name;
    float value;
};

// Collects the change callback's calls.
struct CallLog
{
    std::vector<Call> calls;

    // The returned function keeps a pointer to this log, so the log must stay where it is and
    // outlive the parameter. The tests declare it before the parameter for that reason.
    ParameterChangeCallback callback()
    {
        return [this] (const juce::String& name, float value)
        { calls.push_back ({ name, value }); };
    }
};

// Text and index differ by one: index 0 is "1" and index 9 is "10". The choice tests rely on that
// offset to tell an index from a label.
juce::StringArray oneToTen()
{
    juce::StringArray texts;

    for (int i = 1; i <= 10; ++i)
        texts.add (juce::String (i));

    return texts;
}

// The label for false comes first, the one for true second. Both are lower case, because typed
// text is lower-cased before it is compared with them.
const juce::StringArray switchLabels { "off", "on" };

// -24 dB and +24 dB as gains.
const std::pair<float, float> plusMinus24dB { powf (10.0f, -24.0f * 0.05f), powf (10.0f, 24.0f * 0.05f) };

//==============================================================================
// What all three classes share

std::vector<std::unique_ptr<juce::RangedAudioParameter>> makeOneOfEach (const juce::ParameterID& id)
{
    // StepsAndKinds pairs these entries with its table by position, so a new or moved entry needs
    // the same change there.
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.push_back (std::make_unique<WendleParameterBool> (id, true, nullptr, switchLabels));
    parameters.push_back (std::make_unique<WendleParameterChoice> (id, 0.5f, nullptr, oneToTen()));
    // The float class appears twice because it has two constructors: this one takes a unit and two
    // bounds, the next a complete range and optional text functions.
    parameters.push_back (std::make_unique<WendleParameterFloat> (id, 0.5f, nullptr, FrequencyLog, std::pair { 20.0f, 5000.0f }));
    parameters.push_back (std::make_unique<WendleParameterFloat> (id, 0.5f, juce::NormalisableRange<float> (0.0f, 1.0f), nullptr, nullptr, nullptr));
    return parameters;
}

TEST (ParameterIdentity, IdIsTheNameWithoutSpaces)
{
    for (auto& parameter : makeOneOfEach ({ "Filter Cutoff Spread", 3 }))
    {
        // Only the id loses its spaces; the displayed name keeps them.
        EXPECT_EQ (parameter->getParameterID(), "FilterCutoffSpread");
        EXPECT_EQ (parameter->paramID, "FilterCutoffSpread");
        EXPECT_EQ (parameter->getName (100), "Filter Cutoff Spread");
        // Names do obey the maximum length: the first six characters of "Filter Cutoff Spread" are
        // "Filter".
        EXPECT_EQ (parameter->getName (6), "Filter");
        EXPECT_EQ (parameter->getVersionHint(), 3);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isOrientationInverted());
    }
}

TEST (ParameterIdentity, StepsAndKinds)
{
    const auto parameters = makeOneOfEach ({ "Some Name", 1 });

    // Rows follow the order of makeOneOfEach. A bool has 2 steps, a choice as many as it has
    // texts, and a float the largest int, which JUCE uses for a parameter without a step count of
    // its own.
    const struct
    {
        int steps;
        bool discrete, boolean;
    } expected[] = { { 2, true, true }, { 10, true, false }, { 2147483647, false, false }, { 2147483647, false, false } };

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (parameters[i]->getNumSteps(), expected[i].steps) << i;
        EXPECT_EQ (parameters[i]->isDiscrete(), expected[i].discrete) << i;
        EXPECT_EQ (parameters[i]->isBoolean(), expected[i].boolean) << i;
    }
}

TEST (ParameterIdentity, AFloatWithAnIntervalStillReportsJucesDefaultStepCount)
{
    // An interval of 0.01 over 0 to 1 allows 101 values, yet the step count is not derived from
    // it.
    const WendleParameterFloat parameter ({ "Stepped", 1 }, 0.5f, juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), nullptr, nullptr, nullptr);
    EXPECT_EQ (parameter.getNumSteps(), 2147483647);
}

TEST (ParameterIdentity, RangesAreTheMembers)
{
    const WendleParameterBool onOff ({ "On Off", 1 }, false, nullptr, switchLabels);
    // The addresses are compared, not the contents: the getter must return the public member
    // itself, so that host conversions and direct users of range cannot drift apart.
    EXPECT_EQ (&onOff.getNormalisableRange(), &onOff.range);
    EXPECT_EQ (onOff.range.start, 0.0f);
    EXPECT_EQ (onOff.range.end, 1.0f);
    EXPECT_EQ (onOff.range.interval, 1.0f);
    EXPECT_EQ (onOff.range.skew, 1.0f);

    const WendleParameterChoice choice ({ "Count", 1 }, 0.0f, nullptr, oneToTen());
    EXPECT_EQ (&choice.getNormalisableRange(), &choice.range);
    EXPECT_EQ (choice.range.start, 0.0f);
    // Ten choices have the indices 0 to 9, so the range ends at the count less one.
    EXPECT_EQ (choice.range.end, 9.0f);
    EXPECT_EQ (choice.range.interval, 1.0f);

    const WendleParameterFloat level ({ "Level", 1 }, 0.0f, nullptr, Percent, { 0.0f, 1.0f });
    EXPECT_EQ (&level.getNormalisableRange(), &level.range);
}

//==============================================================================
// WendleParameterBool

TEST (WendleParameterBool, StartsAtItsDefaultWithTheSmootherIdleThere)
{
    for (const auto state : { false, true })
    {
        const WendleParameterBool parameter ({ "Switch", 1 }, state, nullptr, switchLabels);
        const auto expected = state ? 1.0f : 0.0f;

        EXPECT_EQ (parameter.value.load(), expected);
        EXPECT_EQ (parameter.defaultValue, expected);
        EXPECT_EQ (parameter.getValue(), expected);
        EXPECT_EQ (parameter.getDefaultValue(), expected);
        // A bool begins at rest on its default. The float class differs: its smoother begins at
        // 0.01 and ramps to the default.
        EXPECT_EQ (parameter.smoother.getCurrent(), expected);
        EXPECT_EQ (parameter.smoother.target, expected);
        // A countdown of -1 marks an idle smoother. The ramp length of 441 steps holds until reset
        // is called; it equals 10 ms at 44100 Hz, just as reset (48000.0, 0.01) gives 480 in later
        // tests.
        EXPECT_EQ (parameter.smoother.countdown, -1);
        EXPECT_EQ (parameter.smoother.stepsToTarget, 441);
    }
}

TEST (WendleParameterBool, StoresTheValueUnsnapped)
{
    WendleParameterBool parameter ({ "Switch", 1 }, true, nullptr, switchLabels);

    // Neither rounding nor clamping takes place, so 1.5 and -0.5 come back as given. Code that
    // needs a yes or no must apply the halfway split itself.
    for (const auto x : { 0.7f, 0.2f, 1.0f, 0.0f, 1.5f, -0.5f })
    {
        parameter.setValue (x);
        EXPECT_EQ (parameter.getValue(), x);
        EXPECT_EQ (parameter.value.load(), x);
    }
}

TEST (WendleParameterBool, TextIsTheLabelOfTheHalfwaySplit)
{
    const WendleParameterBool parameter ({ "Switch", 1 }, true, nullptr, { "Quiet", "Loud" });

    // The split includes 0.5 on the true side, while 0.49 is still false.
    EXPECT_EQ (parameter.getText (0.5f, 100), "Loud");
    // The maximum length is ignored here: a limit of 1 still gives the whole label.
    EXPECT_EQ (parameter.getText (1.0f, 1), "Loud");
    EXPECT_EQ (parameter.getText (0.49f, 100), "Quiet");
    EXPECT_EQ (parameter.getText (0.0f, 100), "Quiet");
    EXPECT_EQ (parameter.getCurrentValueAsText(), "Loud");
}

TEST (WendleParameterBool, MissingLabelsGiveEmptyTexts)
{
    const WendleParameterBool parameter ({ "Switch", 1 }, true, nullptr, {});

    // With no labels to index, the text is empty for both states instead of an error.
    EXPECT_EQ (parameter.getText (1.0f, 100), "");
    EXPECT_EQ (parameter.getText (0.0f, 100), "");
    // The built-in words work without labels, so "on" is still understood.
    EXPECT_EQ (parameter.getValueForText ("on"), 1.0f);
}

struct WordCase
{
    const char* text;
    float expected;
};

class BoolWords : public testing::TestWithParam<WordCase>
{
};

TEST_P (BoolWords, ReadAsOnOrOff)
{
    const WendleParameterBool parameter ({ "Switch", 1 }, false, nullptr, switchLabels);
    // The quotes in the failure message make the empty text and the one with a leading space
    // visible.
    EXPECT_EQ (parameter.getValueForText (GetParam().text), GetParam().expected) << "\"" << GetParam().text << "\"";
}

// Words match in any letter case. Text that begins with a non-zero number counts as on, so "2",
// "3x" and "-1" give 1. Whatever matches nothing gives 0, including "maybe", the empty text and "
// on", whose leading space is not trimmed.
INSTANTIATE_TEST_SUITE_P (OffOnLabels,
                          BoolWords,
                          testing::Values (WordCase { "ON", 1.0f },
                                           WordCase { "on", 1.0f },
                                           WordCase { "Yes", 1.0f },
                                           WordCase { "TRUE", 1.0f },
                                           WordCase { "enable", 1.0f },
                                           WordCase { "enabled", 1.0f },
                                           WordCase { "1", 1.0f },
                                           WordCase { "2", 1.0f },
                                           WordCase { "3x", 1.0f },
                                           WordCase { "-1", 1.0f },
                                           WordCase { "off", 0.0f },
                                           WordCase { "No", 0.0f },
                                           WordCase { "false", 0.0f },
                                           WordCase { "disable", 0.0f },
                                           WordCase { "disabled", 0.0f },
                                           WordCase { "0", 0.0f },
                                           WordCase { "maybe", 0.0f },
                                           WordCase { "", 0.0f },
                                           WordCase { " on", 0.0f }));

TEST (WendleParameterBool, CapitalisedLabelsMatchOnlyThroughTheWordLists)
{
    // Typed text is lower-cased: "On" becomes "on", which is a word of the true list.
    const WendleParameterBool onOff ({ "Switch", 1 }, false, nullptr, { "Off", "On" });
    EXPECT_EQ (onOff.getValueForText ("On"), 1.0f);
    EXPECT_EQ (onOff.getValueForText ("Off"), 0.0f);

    // A capitalised label that is no listed word can never be typed.
    const WendleParameterBool loudness ({ "Switch", 1 }, false, nullptr, { "Quiet", "Loud" });
    // Unmatched text without a number falls back to off. The zero here comes from that fallback,
    // not from a match with "Quiet".
    EXPECT_EQ (loudness.getValueForText ("Loud"), 0.0f);
    EXPECT_EQ (loudness.getValueForText ("loud"), 0.0f);

    // A lower-case label is matched.
    const WendleParameterBool lowerCase ({ "Switch", 1 }, false, nullptr, { "quiet", "loud" });
    EXPECT_EQ (lowerCase.getValueForText ("LOUD"), 1.0f);
    EXPECT_EQ (lowerCase.getValueForText ("quiet"), 0.0f);
}

TEST (WendleParameterBool, TheTrueListIsSearchedFirst)
{
    // A true label that is also a false word reads as true.
    const WendleParameterBool swapped ({ "Switch", 1 }, false, nullptr, { "yes", "no" });
    // "no" is the true label here and is found in the true list before the false words are looked
    // at. "yes" is a built-in true word, so it gives 1 although it labels the false state.
    EXPECT_EQ (swapped.getValueForText ("no"), 1.0f);
    EXPECT_EQ (swapped.getValueForText ("yes"), 1.0f);

    const WendleParameterBool custom ({ "Switch", 1 }, false, nullptr, { "mute", "off" });
    // The custom true label "off" wins over the built-in false word of the same spelling.
    EXPECT_EQ (custom.getValueForText ("off"), 1.0f);
    EXPECT_EQ (custom.getValueForText ("mute"), 0.0f);
}

TEST (WendleParameterBool, CallbackRunsOnSetValueOnlyWithTheStoredValue)
{
    CallLog log;
    // The name has 62 characters, so the cut to 50 for the callback is really exercised.
    const juce::String longName ("A Switch Whose Name Runs Far Beyond Fifty Characters In Length");
    WendleParameterBool parameter ({ longName, 1 }, true, log.callback(), switchLabels);

    // Constructing a bool does not call the callback, whereas constructing a float calls it once.
    EXPECT_TRUE (log.calls.empty());

    parameter.setValue (0.7f);
    // An ASSERT is used because the next lines index into the list and must not run if it is
    // empty.
    ASSERT_EQ (log.calls.size(), 1u);
    EXPECT_EQ (log.calls[0].name, longName.substring (0, 50));
    EXPECT_EQ (log.calls[0].value, 0.7f);
}

TEST (WendleParameterBool, SetValueLeavesTheSmootherForTheAudioThread)
{
    WendleParameterBool parameter ({ "Switch", 1 }, true, nullptr, switchLabels);

    // setValue only stores the value, since a host may call it from another thread than the audio
    // thread. The ramp is not touched until syncSmoother runs.
    parameter.setValue (0.0f);
    EXPECT_EQ (parameter.smoother.target, 1.0f);
    EXPECT_FALSE (parameter.smoother.isRamping());

    parameter.syncSmoother();
    EXPECT_EQ (parameter.smoother.target, 0.0f);
    EXPECT_EQ (parameter.smoother.countdown, 441);
    // The step is the distance divided by the ramp length: (0 - 1) / 441.
    EXPECT_EQ (parameter.smoother.step, -1.0f / 441.0f);

    // An unchanged value does not restart the ramp.
    parameter.smoother.next();
    // One step brings the countdown from 441 to 440. If a sync without a new value restarted the
    // ramp, it would be 441 again, and a fade synced once per block could not finish on time.
    parameter.syncSmoother();
    EXPECT_EQ (parameter.smoother.countdown, 440);
}

//==============================================================================
// WendleParameterChoice

TEST (WendleParameterChoice, DefaultIsRealisedToAnIndex)
{
    const WendleParameterChoice parameter ({ "Spheres", 1 }, 0.5f, nullptr, oneToTen());

    // 0.5 of the range 0 to 9 is 4.5, and halves go to the even neighbour, so the index is 4. The
    // real index is what is stored, also as the default.
    EXPECT_EQ (parameter.value.load(), 4.0f);
    EXPECT_EQ (parameter.defaultValue, 4.0f);
    // Reading back gives the snapped position, 4 / 9 or about 0.444, not the 0.5 that was passed
    // in.
    EXPECT_EQ (parameter.getValue(), 4.0f / 9.0f);
    EXPECT_EQ (parameter.getDefaultValue(), 4.0f / 9.0f);
    EXPECT_TRUE (parameter.automatable);
}

// Pairs a host value between 0 and 1, or slightly outside, with the index it must be stored as.
struct ChoiceCase
{
    float normalised;
    float expectedIndex;
};

class ChoiceSetValue : public testing::TestWithParam<ChoiceCase>
{
};

TEST_P (ChoiceSetValue, StoresTheNearestIndex)
{
    WendleParameterChoice parameter ({ "Spheres", 1 }, 0.0f, nullptr, oneToTen());
    parameter.setValue (GetParam().normalised);

    EXPECT_EQ (parameter.value.load(), GetParam().expectedIndex);
    EXPECT_EQ (parameter.getValue(), GetParam().expectedIndex / 9.0f);
}

INSTANTIATE_TEST_SUITE_P (OneToTen,
                          ChoiceSetValue,
                          testing::Values (ChoiceCase { 0.5f, 4.0f },
                                           ChoiceCase { 0.95f, 9.0f },
                                           ChoiceCase { 0.0f, 0.0f },
                                           ChoiceCase { 1.0f, 9.0f },
                                           ChoiceCase { 1.3f, 9.0f },
                                           ChoiceCase { -0.2f, 0.0f },
                                           ChoiceCase { 0.05f, 0.0f },
                                           ChoiceCase { 0.06f, 1.0f },
                                           ChoiceCase { 6.0f / 9.0f, 6.0f }));

TEST (WendleParameterChoice, SnapRoundsHalvesToTheEvenNeighbour)
{
    const WendleParameterChoice parameter ({ "Spheres", 1 }, 0.0f, nullptr, oneToTen());

    // Halves alternate in direction: 4.5 goes down to 4, but 5.5 goes up to 6. Rounding halves
    // upwards would pass for 5.5 and fail for 4.5. Values beyond the ends are clamped, so 12 gives
    // 9 and -3 gives 0.
    for (const auto& [v, expected] : { std::pair { 4.5f, 4.0f }, { 5.5f, 6.0f }, { 0.5f, 0.0f }, { 1.5f, 2.0f }, { 8.5f, 8.0f }, { 4.49f, 4.0f }, { 4.51f, 5.0f }, { 3.0f, 3.0f }, { -3.0f, 0.0f }, { 12.0f, 9.0f }, { 8.9f, 9.0f } })
        EXPECT_EQ (parameter.range.snapToLegalValue (v), expected) << v;

    // Three choices: the defaults 0.25 and 0.75 land exactly on halves.
    EXPECT_EQ (WendleParameterChoice ({ "Three", 1 }, 0.25f, nullptr, { "a", "b", "c" }).value.load(), 0.0f);
    // Three choices span 0 to 2, so 0.75 becomes 1.5 and rounds to 2, while 0.25 above becomes 0.5
    // and rounds to 0. The middle choice is reached by neither.
    EXPECT_EQ (WendleParameterChoice ({ "Three", 1 }, 0.75f, nullptr, { "a", "b", "c" }).value.load(), 2.0f);
}

TEST (WendleParameterChoice, TextsAreTheChoices)
{
    const WendleParameterChoice parameter ({ "Spheres", 1 }, 0.5f, nullptr, oneToTen());

    EXPECT_EQ (parameter.getText (1.0f, 100), "10");
    // A choice text is not shortened: "10" survives a limit of 1.
    EXPECT_EQ (parameter.getText (1.0f, 1), "10");
    EXPECT_EQ (parameter.getText (0.0f, 100), "1");
    // 0.5 goes through the same snap as a stored value: 4.5 becomes index 4, whose text is "5".
    EXPECT_EQ (parameter.getText (0.5f, 100), "5");
    EXPECT_EQ (parameter.getCurrentValueAsText(), "5");

    // The typed text is looked up as a label, not read as a number: "7" stands at index 6, hence 6
    // / 9.
    EXPECT_EQ (parameter.getValueForText ("7"), 6.0f / 9.0f);
    EXPECT_EQ (parameter.getValueForText ("10"), 1.0f);
    // An unknown text yields index -1, which is clamped to the start of the range, so the caller
    // gets the first choice and no sign of a failure.
    EXPECT_EQ (parameter.getValueForText ("eleven"), 0.0f);
    // The comparison covers the whole text, so "07" is not taken for "7".
    EXPECT_EQ (parameter.getValueForText ("07"), 0.0f);
    // An index past the last choice gives an empty text.
    EXPECT_EQ (parameter.stringFromIndex (12, 0), "");
    EXPECT_EQ (parameter.indexFromString ("none"), -1);
}

TEST (WendleParameterChoice, MatchingIsCaseSensitive)
{
    const WendleParameterChoice parameter ({ "Mode", 1 }, 0.0f, nullptr, { "Hard", "Soft", "None" });

    // "Soft" is index 1 of 0 to 2, hence 0.5. "soft" is not found, as typed text is not
    // lower-cased here the way the bool class does it, and falls back to the first choice.
    EXPECT_EQ (parameter.getValueForText ("Soft"), 0.5f);
    EXPECT_EQ (parameter.getValueForText ("soft"), 0.0f);
}

TEST (WendleParameterChoice, CallbackRunsOnSetValueOnlyWithTheIndexShare)
{
    CallLog log;
    WendleParameterChoice parameter ({ "Spheres", 1 }, 0.5f, log.callback(), oneToTen());

    EXPECT_TRUE (log.calls.empty());

    parameter.setValue (0.95f);
    ASSERT_EQ (log.calls.size(), 1u);
    EXPECT_EQ (log.calls[0].name, "Spheres");
    // The callback gets the normalised position after snapping: 0.95 becomes index 9, reported as
    // 9 / 9. Neither the raw 0.95 nor the index itself is passed on.
    EXPECT_EQ (log.calls[0].value, 1.0f);
}

TEST (WendleParameterChoice, AutomatableFollowsTheMember)
{
    WendleParameterChoice parameter ({ "Spheres", 1 }, 0.5f, nullptr, oneToTen());
    // The flag is read when asked for, so changing it after construction takes effect.
    parameter.automatable = false;
    EXPECT_FALSE (parameter.isAutomatable());
}

//==============================================================================
// WendleParameterFloat

TEST (WendleParameterFloat, FrequencyDefaultIsTheGeometricMean)
{
    WendleParameterFloat parameter ({ "Filter Cutoff", 1 }, 0.5f, nullptr, FrequencyLog, { 20.0f, 5000.0f });

    // The middle of a logarithmic range is the square root of 20 * 5000, about 316.23, not the
    // arithmetic middle of 2510.
    EXPECT_NEAR (parameter.value.load(), 316.2278f, 0.01f);
    // This equality is exact: the same formula rearranged may differ in the last bit and fail.
    EXPECT_EQ (parameter.value.load(), expf (logf (20.0f) + 0.5f * (logf (5000.0f) - logf (20.0f))));
    EXPECT_EQ (parameter.defaultValue, parameter.value.load());
    EXPECT_EQ (parameter.getText (parameter.getValue(), 100), "316Hz");

    // 1.3 is clamped to 1 before the conversion. The result may miss 5000 by a rounding of the
    // exponential, hence the tolerance below.
    parameter.setValue (1.3f);
    EXPECT_EQ (parameter.value.load(), parameter.range.snapToLegalValue (parameter.range.convertFrom0to1 (1.0f)));
    EXPECT_NEAR (parameter.value.load(), 5000.0f, 0.01f);
    EXPECT_FLOAT_EQ (parameter.getValue(), 1.0f);
    EXPECT_EQ (parameter.getText (parameter.getValue(), 100), "5.0kHz");

    parameter.setValue (-1.0f);
    EXPECT_EQ (parameter.value.load(), 20.0f);
    EXPECT_EQ (parameter.getValue(), 0.0f);
}

TEST (WendleParameterFloat, DecibelDefaultIsUnityGain)
{
    const WendleParameterFloat parameter ({ "Filter Input", 1 }, 0.5f, nullptr, Decibels, plusMinus24dB);

    // The bounds are reciprocal gains, about 0.063 and 15.85, so the halfway point in decibels is
    // a gain of 1, shown as 0 dB.
    EXPECT_NEAR (parameter.value.load(), 1.0f, 1.0e-6f);
    EXPECT_NEAR (parameter.getDefaultValue(), 0.5f, 1.0e-6f);
    EXPECT_EQ (parameter.getText (0.5f, 100), "0.0 dB");
}

TEST (WendleParameterFloat, GainCurveValuesAndBack)
{
    WendleParameterFloat parameter ({ "Level", 1 }, 0.5f, nullptr, DecibelsWithInf, { 0.0f, 2.0f });

    // The curve is not one straight line: 0.5 and 0.75 lie on gain = 2x, but 0.25 gives 0.25 where
    // that line would give 0.5. The three points also come back without any rounding error.
    for (const auto& [x, gain] : { std::pair { 0.25f, 0.25f }, { 0.5f, 1.0f }, { 0.75f, 1.5f } })
    {
        parameter.setValue (x);
        EXPECT_EQ (parameter.value.load(), gain);
        EXPECT_EQ (parameter.getValue(), x);
    }

    // The bottom of this range is a gain of 0, which has no finite decibel value and is shown as
    // "-inf".
    parameter.setValue (0.0f);
    EXPECT_EQ (parameter.getText (0.0f, 100), "-inf");
}

TEST (WendleParameterFloat, UnitTextsAndParsesWorkThroughTheParameter)
{
    const WendleParameterFloat spread ({ "Spread", 1 }, 0.5f, nullptr, BipolarPercent, { 0.0f, 1.0f });

    // The centre of the range is the zero point: 0.75 is halfway from there to the top, so "+50%",
    // and the centre itself reads "off".
    EXPECT_EQ (spread.getText (0.75f, 100), "+50%");
    EXPECT_EQ (spread.getText (0.5f, 100), "off");
    EXPECT_EQ (spread.getValueForText ("+50%"), 0.75f);
    // Typed numbers outside -100 to 100 are clamped to the ends of the range.
    EXPECT_EQ (spread.getValueForText ("150"), 1.0f);
    EXPECT_EQ (spread.getValueForText ("-250"), 0.0f);

    const WendleParameterFloat cutoff ({ "Cutoff", 1 }, 0.5f, nullptr, FrequencyLog, { 20.0f, 5000.0f });
    // The suffix "k" multiplies by 1000, so "5k" is the upper bound. "1 Hz" lies below 20 and
    // gives the lower one.
    EXPECT_EQ (cutoff.getValueForText ("5k"), 1.0f);
    EXPECT_EQ (cutoff.getValueForText ("1 Hz"), 0.0f);
    EXPECT_NEAR (cutoff.getValueForText ("316Hz"), 0.5f, 1.0e-3f);
}

TEST (WendleParameterFloat, AWholeNumberOfHertzComesBackFromTheRangeShowingItself)
{
    // Through the log range a typed whole number of Hz comes back a rounding
    // either side; below it, the text would show the number below.
    WendleParameterFloat cutoff ({ "Cutoff", 1 }, 0.5f, nullptr, FrequencyLog, { 20.0f, 5000.0f });

    // The loop stays below the point where texts switch to kHz, so each text here is a plain whole
    // number of Hz.
    for (int hertz = 20; hertz < 999; ++hertz)
    {
        const auto text = juce::String (hertz) + "Hz";
        const auto value = cutoff.getValueForText (text);
        // First round trip: the text is parsed to a normalised value, and that value is shown
        // directly.
        EXPECT_EQ (cutoff.getText (value, 100), text) << "read as " << value;

        // Second round trip: storing converts to Hz and reading back converts again, which adds
        // roundings that the first check does not see.
        cutoff.setValue (value);
        EXPECT_EQ (cutoff.getText (cutoff.getValue(), 100), text) << "stored as " << cutoff.value.load();
        // The tolerance is a share of the frequency, 0.02 Hz at 20 Hz and almost 1 Hz at the top,
        // because errors in a logarithmic range grow with the value.
        EXPECT_NEAR (cutoff.value.load(), (float) hertz, 1.0e-3f * (float) hertz) << text;
    }

    // Numbers between the shown steps read as they are.
    EXPECT_NEAR (cutoff.convertFrom0to1 (cutoff.getValueForText ("26.5Hz")), 26.5f, 1.0e-4f);
}

TEST (WendleParameterFloat, TheMaximumLengthNeverShortensAUnitText)
{
    const WendleParameterFloat cutoff ({ "Cutoff", 1 }, 0.5f, nullptr, FrequencyLog, { 20.0f, 5000.0f });
    // "316Hz" has five characters and the limit is 4; a cut would drop part of the unit and could
    // mislead the reader.
    EXPECT_EQ (cutoff.getText (0.5f, 4), "316Hz");

    const WendleParameterFloat input ({ "Input", 1 }, 0.0f, nullptr, Decibels, plusMinus24dB);
    EXPECT_EQ (input.getText (0.0f, 2), "-24.0 dB");
}

TEST (WendleParameterFloat, EveryUnitInstallsItsPair)
{
    // The loop relies on the units being consecutive integers. A unit added after NegativeValue is
    // not covered until the end of the loop is moved.
    for (int unit = Percent; unit <= NegativeValue; ++unit)
    {
        // Both bounds are above zero, so units that take a logarithm of them work too.
        const WendleParameterFloat parameter ({ "Any", 1 }, 0.5f, nullptr, unit, { 0.5f, 4.0f });
        const auto texts = getUnitTexts (unit);

        // An empty std::function has no target, so this must hold before the pointers below are
        // dereferenced.
        ASSERT_TRUE (parameter.stringFromValue) << unit;
        ASSERT_TRUE (parameter.valueFromString) << unit;
        // target returns a pointer only if the stored callable has exactly this type. The
        // parameter must therefore hold the plain function; wrapped in a lambda, it would give
        // null here.
        EXPECT_EQ (*parameter.stringFromValue.target<UnitTextFunction>(), texts.text) << unit;
        EXPECT_EQ (*parameter.valueFromString.target<UnitParseFunction>(), texts.parse) << unit;
    }
}

TEST (WendleParameterFloat, AUnitOutsideTheListHasNoTextFunctionsButStillShowsNumbers)
{
    const WendleParameterFloat parameter ({ "Plain", 1 }, 0.5f, nullptr, 12, { 2.0f, 4.0f });

    EXPECT_FALSE (parameter.stringFromValue);
    EXPECT_FALSE (parameter.valueFromString);
    // Without a known unit the range is linear: 2 + 0.5 * (4 - 2) = 3. Likewise the typed 3.5
    // below is (3.5 - 2) / 2 = 0.75.
    EXPECT_EQ (parameter.value.load(), 3.0f);
    EXPECT_EQ (parameter.getText (0.5f, 100), "3.0000000");
    EXPECT_EQ (parameter.getValueForText ("3.5"), 0.75f);
}

TEST (WendleParameterFloat, DefaultTextOfAnExplicitRangeShowsTheIntervalsPlaces)
{
    const WendleParameterFloat continuous ({ "Amount", 1 }, 0.25f, juce::NormalisableRange<float> (0.0f, 1.0f), nullptr, nullptr, nullptr);
    // Without an interval, seven decimals are shown. A limit of 0 or below means no limit, while a
    // limit of 4 cuts the text to "0.25".
    EXPECT_EQ (continuous.getText (0.25f, 0), "0.2500000");
    EXPECT_EQ (continuous.getText (0.25f, 4), "0.25");
    EXPECT_EQ (continuous.getText (0.25f, -1), "0.2500000");
    // The leading number is read and the rest ignored; text without a number counts as 0.
    EXPECT_EQ (continuous.getValueForText ("0.375 units"), 0.375f);
    EXPECT_EQ (continuous.getValueForText ("none"), 0.0f);

    const WendleParameterFloat hundredths ({ "Amount", 1 }, 0.25f, juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), nullptr, nullptr, nullptr);
    // The interval decides the decimals: two for 0.01, one for 0.5. 0.256 is therefore shown as
    // "0.26".
    EXPECT_EQ (hundredths.getText (0.25f, 0), "0.25");
    EXPECT_EQ (hundredths.getText (0.256f, 0), "0.26");

    const WendleParameterFloat halves ({ "Amount", 1 }, 0.5f, juce::NormalisableRange<float> (0.0f, 10.0f, 0.5f), nullptr, nullptr, nullptr);
    // 0.5 is the normalised position; on 0 to 10 it stands for 5.
    EXPECT_EQ (halves.getText (0.5f, 0), "5.0");

    // Whole steps: no decimal point, and fixed notation for large values.
    const WendleParameterFloat samples ({ "Samples", 1 }, 1.0f, juce::NormalisableRange<float> (0.0f, 4000000.0f, 1.0f), nullptr, nullptr, nullptr);
    EXPECT_EQ (samples.getText (1.0f, 0), "4000000");
}

TEST (WendleParameterFloat, GivenTextFunctionsGetTheRealAndTheUnchangedNormalisedValue)
{
    // The fields start at -1, which no argument in this test equals, so a function that was not
    // called is noticed.
    struct
    {
        float value = -1.0f, normalised = -1.0f;
        int length = -1;
    } seen;

    const WendleParameterFloat parameter (
        { "Delay Time", 1 },
        0.5f,
        juce::NormalisableRange<float> (0.0f, 10.0f, 1.0f),
        [&seen] (float value, float normalised, int length)
        {
            seen = { value, normalised, length };
            return juce::String ("text");
        },
        [] (const juce::String&)
        { return 7.0f; },
        nullptr);

    EXPECT_EQ (parameter.getText (0.33f, 12), "text");
    // 0.33 on 0 to 10 is 3.3, which the interval of 1 snaps to 3. The text function gets this real
    // value, while its second argument stays the unsnapped 0.33.
    EXPECT_EQ (seen.value, 3.0f);
    EXPECT_EQ (seen.normalised, 0.33f);
    EXPECT_EQ (seen.length, 12);
    // The parse function returns a real value, which the parameter then normalises: 7 / 10.
    EXPECT_EQ (parameter.getValueForText ("anything"), 0.7f);
}

TEST (WendleParameterFloat, ExplicitRangeValuesAreSnappedToTheInterval)
{
    WendleParameterFloat parameter ({ "Amount", 1 }, 0.333f, juce::NormalisableRange<float> (0.0f, 1.0f, 0.01f), nullptr, nullptr, nullptr);
    const juce::NormalisableRange<float> expected (0.0f, 1.0f, 0.01f);

    // The expectation comes from an equal range and not from a literal 0.33, because the snapped
    // float may differ from the literal in its last bit.
    EXPECT_EQ (parameter.value.load(), expected.snapToLegalValue (0.333f));
    EXPECT_EQ (parameter.defaultValue, parameter.value.load());

    parameter.setValue (0.6789f);
    EXPECT_EQ (parameter.value.load(), expected.snapToLegalValue (0.6789f));
}

// Hides the different argument orders of the two float constructors behind one signature, so the
// same tests can run on both.
struct ConstructorCase
{
    // Also becomes part of the generated test name, so it must be unique among the cases and
    // consist of letters and digits.
    const char* label;
    std::function<std::unique_ptr<WendleParameterFloat> (const juce::String& name, ParameterChangeCallback)> make;
};

// GoogleTest finds this by the argument's namespace and uses it to print a case. It must stay in
// the same namespace as ConstructorCase, or the raw bytes are printed instead.
void PrintTo (const ConstructorCase& c, std::ostream* os) { *os << c.label; }

class FloatConstructors : public testing::TestWithParam<ConstructorCase>
{
};

TEST_P (FloatConstructors, CallTheCallbackOnceWithTheShortNameAndTheValue)
{
    CallLog log;
    const juce::String longName ("Filter Cutoff Spread Across Every One Of The Spheres At Once");
    // Checks the premise: with 50 characters or fewer, the comparison with the shortened name
    // would prove nothing.
    ASSERT_GT (longName.length(), 50);

    const auto parameter = GetParam().make (longName, log.callback());

    // Unlike the other two classes, a float reports its default during construction, so the
    // callback must be ready to run before the parameter is fully built.
    ASSERT_EQ (log.calls.size(), 1u);
    EXPECT_EQ (log.calls[0].name, longName.substring (0, 50));
    EXPECT_EQ (log.calls[0].value, parameter->getValue());

    parameter->setValue (0.8f);
    ASSERT_EQ (log.calls.size(), 2u);
    EXPECT_EQ (log.calls[1].value, parameter->getValue());
}

TEST_P (FloatConstructors, RampTheSmootherFromItsStartToTheDefault)
{
    const auto parameter = GetParam().make ("Any", nullptr);
    const auto& smoother = parameter->valueSmoother;

    // The ramp starts at 0.01 and runs in real values, not normalised ones. For the unit form the
    // step is (0.3 - 0.01) / 441; the explicit range 0 to 2 turns 0.3 into 0.6, so its step is
    // (0.6 - 0.01) / 441.
    EXPECT_EQ (smoother.getCurrent(), 0.01f);
    EXPECT_EQ (smoother.target, parameter->value.load());
    EXPECT_EQ (smoother.countdown, 441);
    EXPECT_EQ (smoother.step, (parameter->value.load() - 0.01f) / 441.0f);
    EXPECT_FALSE (parameter->meta);
    EXPECT_FALSE (parameter->isMetaParameter());
}

INSTANTIATE_TEST_SUITE_P (
    BothForms,
    FloatConstructors,
    testing::Values (ConstructorCase { "UnitForm",
                                       [] (const juce::String& name, ParameterChangeCallback callback)
                                       {
                                           // The pair is spelled out because make_unique cannot
                                           // deduce a type from a bare braced list.
                                           return std::make_unique<WendleParameterFloat> (juce::ParameterID { name, 1 }, 0.3f, std::move (callback), Percent, std::pair { 0.0f, 1.0f });
                                       } },
                     ConstructorCase { "ExplicitRangeForm",
                                       [] (const juce::String& name, ParameterChangeCallback callback)
                                       {
                                           // In this form the callback comes last, after the two
                                           // text functions; in the unit form it is the third
                                           // argument.
                                           return std::make_unique<WendleParameterFloat> (juce::ParameterID { name, 1 }, 0.3f, juce::NormalisableRange<float> (0.0f, 2.0f), nullptr, nullptr, std::move (callback));
                                       } }),
    [] (const testing::TestParamInfo<ConstructorCase>& caseInfo)
    { return std::string (caseInfo.param.label); });

TEST (WendleParameterFloat, SetValueLeavesTheSmootherForTheAudioThread)
{
    WendleParameterFloat parameter ({ "Mix", 1 }, 1.0f, nullptr, Percent, { 0.0f, 1.0f });
    // reset ends the ramp that construction started, places the smoother on its target and sets
    // the length to 48000 * 0.01 = 480 steps. Without it, isRamping below would still be true.
    parameter.valueSmoother.reset (48000.0, 0.01);

    parameter.setValue (0.25f);
    EXPECT_EQ (parameter.valueSmoother.target, 1.0f);
    EXPECT_FALSE (parameter.valueSmoother.isRamping());

    parameter.syncSmoother();
    EXPECT_EQ (parameter.valueSmoother.target, 0.25f);
    EXPECT_EQ (parameter.valueSmoother.countdown, 480);
    // The numerator starts at 1.0, which shows that the smoother stood on its old target when the
    // new one arrived.
    EXPECT_EQ (parameter.valueSmoother.step, (0.25f - 1.0f) / 480.0f);
}

// Between two blocks a value may move away and come back (a knob dragged and
// returned): every one of those retargets restarts the ramp, so the ramp
// starts afresh from where it stands, not where the old ramp would have gone on.
TEST (SmootherHandOver, AValueChangedAndSetBackRestartsTheRunningRamp)
{
    WendleParameterFloat mix ({ "Mix", 1 }, 0.0f, nullptr, Percent, { 0.0f, 1.0f });
    WendleParameterBool send ({ "Send", 1 }, false, nullptr, switchLabels);
    mix.valueSmoother.reset (48000.0, 0.01);
    send.smoother.reset (48000.0, 0.01);

    // Both classes must follow the same hand-over rule, so one body runs for both, and set and
    // sync pick the parameter that owns the smoother.
    for (auto* smoother : { &mix.valueSmoother, &send.smoother })
    {
        const auto isMix = smoother == &mix.valueSmoother;
        const auto set = [&] (float v)
        { isMix ? mix.setValue (v) : send.setValue (v); };
        const auto sync = [&]
        { isMix ? mix.syncSmoother() : send.syncSmoother(); };

        set (1.0f);
        sync();

        // Half of the 480 steps, which leaves the ramp near 0.5 with 240 still to go.
        for (int i = 0; i < 240; ++i)
            smoother->next();

        const auto reached = smoother->getCurrent();
        // At the next sync the stored value equals the smoother's target again. Comparing those
        // two cannot reveal the detour, so setValue itself has to leave a mark when the value
        // changes.
        set (0.3f);
        set (1.0f);
        sync();

        // A ramp that had simply gone on would show 240 here.
        EXPECT_EQ (smoother->countdown, 480);
        EXPECT_EQ (smoother->step, (1.0f - reached) / 480.0f);

        // The same value stored again is no change: the ramp runs on.
        for (int i = 0; i < 10; ++i)
            smoother->next();

        // Storing an equal value must not count as a change. The countdown has gone from 480 to
        // 470 and stays there.
        set (1.0f);
        sync();
        EXPECT_EQ (smoother->countdown, 470);
    }
}

TEST (WendleParameterFloat, DefaultValueCanBeReplaced)
{
    WendleParameterFloat parameter ({ "Mix", 1 }, 1.0f, nullptr, Percent, { 0.0f, 1.0f });
    // The member holds a real value; on the range 0 to 1 it equals the normalised one.
    parameter.defaultValue = 0.4f;
    EXPECT_EQ (parameter.getDefaultValue(), 0.4f);

    // A default beyond the range is not refused when written, but clamped when read through
    // getDefaultValue.
    parameter.defaultValue = 3.0f;
    EXPECT_EQ (parameter.getDefaultValue(), 1.0f);
}

//==============================================================================
// Smoothed gain

// The per-sample rule: one smoother step per frame, both channels the same gain.
void expectGainMatchesTheSmoother (LinearSmoother expectedSmoother, const std::function<void (float*, float*, int)>& apply, int numSamples)
{
    // Each buffer holds one sample more than is processed. It must come out unchanged, which
    // exposes a write past the end and also gives a count of 0 something to check.
    std::vector<float> left ((size_t) numSamples + 1), right ((size_t) numSamples + 1);

    // The samples differ from one another and the channels have opposite signs, so a shifted index
    // or swapped channels cannot go unnoticed.
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 1.0f + 0.01f * (float) i;
        right[i] = -0.5f - 0.02f * (float) i;
    }

    auto expectedLeft = left, expectedRight = right;

    for (int i = 0; i < numSamples; ++i)
    {
        // The smoother steps before the multiplication, so the first sample already gets the gain
        // after one step. The smoother was passed by value, so the parameter's own is not advanced
        // here.
        const auto gain = expectedSmoother.next();
        expectedLeft[(size_t) i] *= gain;
        expectedRight[(size_t) i] *= gain;
    }

    apply (left.data(), right.data(), numSamples);

    // The comparison is exact. An implementation that works on several samples at once must still
    // produce the same bits as one step per frame.
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (left[i], expectedLeft[i]) << numSamples << " samples, index " << i;
        ASSERT_EQ (right[i], expectedRight[i]) << numSamples << " samples, index " << i;
    }
}

TEST (SmoothedGain, FloatStepsOncePerFrameWhateverTheCount)
{
    // The counts include nothing, single samples, multiples of four and odd remainders. 441 ends
    // exactly with the ramp, and 500 runs on into the constant gain behind it.
    for (const auto numSamples : { 0, 1, 3, 4, 5, 8, 13, 441, 500 })
    {
        WendleParameterFloat parameter ({ "Mix", 1 }, 0.8f, nullptr, Percent, { 0.0f, 1.0f });
        // Copied before the gain is applied, so both smoothers begin at the same point of the ramp
        // from 0.01 to 0.8.
        const auto expected = parameter.valueSmoother;

        expectGainMatchesTheSmoother (
            expected, [&] (float* l, float* r, int n)
            { parameter.applySmoothedGain (l, r, n); },
            numSamples);
    }
}

TEST (SmoothedGain, TakesTheLatestValueFirst)
{
    WendleParameterFloat parameter ({ "Mix", 1 }, 1.0f, nullptr, Percent, { 0.0f, 1.0f });
    // Ends the ramp from construction, so the gain rests at 1 before the new value is stored.
    parameter.valueSmoother.snapToTarget (1.0f);
    parameter.setValue (0.5f);

    auto expected = parameter.valueSmoother;
    // The copy still aims at 1, since setValue does not reach the smoother. Setting the target by
    // hand mirrors the sync that applySmoothedGain has to do before its first sample.
    expected.setTarget (0.5f);

    expectGainMatchesTheSmoother (
        expected, [&] (float* l, float* r, int n)
        { parameter.applySmoothedGain (l, r, n); },
        450);
    // 450 samples outlast the 441 steps, so the gain has settled on exactly 0.5.
    EXPECT_EQ (parameter.valueSmoother.getCurrent(), 0.5f);
}

TEST (SmoothedGain, BoolFadesOverTheRampLength)
{
    for (const auto numSamples : { 0, 2, 7, 441, 443 })
    {
        WendleParameterBool parameter ({ "Send", 1 }, true, nullptr, switchLabels);
        parameter.setValue (0.0f);

        auto expected = parameter.smoother;
        expected.setTarget (0.0f);

        expectGainMatchesTheSmoother (
            expected, [&] (float* l, float* r, int n)
            { parameter.applySmoothedGain (l, r, n); },
            numSamples);
    }

    WendleParameterBool parameter ({ "Send", 1 }, true, nullptr, switchLabels);
    parameter.setValue (0.0f);
    // With an input of ones, the output is the gain curve itself.
    std::vector<float> left (441, 1.0f), right (441, 1.0f);
    parameter.applySmoothedGain (left.data(), right.data(), 441);

    // The first sample is already one step down, at 440 / 441.
    EXPECT_EQ (left.front(), 1.0f - 1.0f / 441.0f);
    // The last step must land exactly on the target. A remainder from adding 441 rounded steps
    // would leave a muted signal faintly audible.
    EXPECT_EQ (left.back(), 0.0f);
    EXPECT_EQ (right.back(), 0.0f);
}

TEST (SmoothedGain, ANegativeCountChangesNothing)
{
    // The ramp from construction is still running, so a smoother advanced by mistake would show in
    // the countdown.
    WendleParameterFloat parameter ({ "Mix", 1 }, 0.8f, nullptr, Percent, { 0.0f, 1.0f });
    const auto countdown = parameter.valueSmoother.countdown;
    float left = 2.0f, right = 3.0f;

    // The pointers refer to single floats, so a negative count must end the call before any sample
    // is accessed.
    parameter.applySmoothedGain (&left, &right, -4);

    EXPECT_EQ (left, 2.0f);
    EXPECT_EQ (right, 3.0f);
    EXPECT_EQ (parameter.valueSmoother.countdown, countdown);
}

//==============================================================================
// A host handing over NaN or infinity

class NonFiniteValues : public testing::TestWithParam<float>
{
};

TEST_P (NonFiniteValues, AreTakenAsZero)
{
    CallLog log;

    WendleParameterBool onOff ({ "Bypass", 1 }, true, log.callback(), switchLabels);
    // A bool stores finite values as they are, so this replacement by 0 is a separate step.
    // Positive infinity becomes 0 too, not 1 as a clamp would make it.
    onOff.setValue (GetParam());
    onOff.syncSmoother();
    EXPECT_EQ (onOff.value.load(), 0.0f);
    EXPECT_EQ (onOff.smoother.target, 0.0f);
    // The fade from 1 towards 0 begins with an ordinary step, so nothing of the bad input has
    // reached the ramp.
    EXPECT_EQ (onOff.smoother.next(), 1.0f - 1.0f / 441.0f);

    WendleParameterChoice choice ({ "Spheres", 1 }, 0.5f, log.callback(), oneToTen());
    choice.setValue (GetParam());
    EXPECT_EQ (choice.value.load(), 0.0f);

    WendleParameterFloat cutoff ({ "Filter Cutoff", 1 }, 0.5f, log.callback(), FrequencyLog, { 20.0f, 5000.0f });
    cutoff.setValue (GetParam());
    cutoff.syncSmoother();
    // Zero is taken as the normalised value: the cutoff goes to the low end of its range near 20
    // Hz, not to 0 Hz.
    EXPECT_EQ (cutoff.value.load(), cutoff.range.snapToLegalValue (cutoff.range.convertFrom0to1 (0.0f)));
    EXPECT_EQ (cutoff.getValue(), 0.0f);
    EXPECT_TRUE (std::isfinite (cutoff.valueSmoother.target));
    // The smoother carries its state from step to step, and a NaN added to it once would stay in
    // every later sample.
    EXPECT_TRUE (std::isfinite (cutoff.valueSmoother.next()));

    std::vector<float> left (16, 1.0f), right (16, 1.0f);
    cutoff.applySmoothedGain (left.data(), right.data(), 16);

    for (const auto sample : left)
        EXPECT_TRUE (std::isfinite (sample));

    // The log is shared by the three parameters and also holds the call made while the float was
    // constructed.
    for (const auto& call : log.calls)
        EXPECT_TRUE (std::isfinite (call.value)) << call.name;
}

// Comparisons with NaN are false, so a clamp built on them need not catch it, while infinities
// would be caught at a bound. Hence both kinds are tried, with either sign.
INSTANTIATE_TEST_SUITE_P (HostBugs,
                          NonFiniteValues,
                          testing::Values (std::numeric_limits<float>::quiet_NaN(),
                                           -std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity()));
} // namespace
