// The plug-in as a host sees it: loaded from the built VST3 bundle through
// JUCE's own VST3 hosting.

#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Tests a delay and filter plug-in from two sides: the HostedPlugin tests drive the loaded plug-in
// as a host would, and the Processor tests construct the processor in process to reach its fields
// and string IDs. Both sides check parameters against one table, whose row order must equal the
// order in which the processor registers them. Text tests go from value to text and back, and the
// Delay Sync state has to be set before Delay Time texts are read, since it selects between note
// divisions and times. The remaining tests cover channel layouts, rendering, the update flag and
// preparation.
struct ExpectedParameter
{
    const char* name;
    const char* id;
    // Normalised 0 to 1, as JUCE parameters exchange values with the host, not in the displayed
    // unit.
    float defaultValue;
    // Counts positions, not the gaps between them: a switch has 2, and Spheres has 10.
    int numSteps;
    const char* defaultText;
};

// The step count JUCE reports by default for a parameter without discrete steps.
constexpr int continuous = 0x7fffffff;

// Row order is part of the check, because the tests index the plug-in's parameter list and this
// table with the same number. Spheres has 10 positions and so 9 gaps between them: a default of
// 4/9 is the fifth position and shows "5".
const ExpectedParameter parameterTable[] = {
    { "Spheres", "Spheres", 4.0f / 9.0f, 10, "5" },
    { "Filter Cutoff", "FilterCutoff", 0.5f, continuous, "316Hz" },
    { "Filter Cutoff Spread", "FilterCutoffSpread", 0.5f, continuous, "50%" },
    { "Filter Q", "FilterQ", 0.5f, continuous, "50%" },
    { "Filter Q Spread", "FilterQSpread", 0.5f, continuous, "off" },
    { "Filter Input", "FilterInput", 0.5f, continuous, "0.0 dB" },
    { "Filter Output", "FilterOutput", 0.5f, continuous, "0.0 dB" },
    { "Delay Time", "DelayTime", 0.5f, continuous, "1/4" },
    { "Delay Time Spread", "DelayTimeSpread", 0.5f, continuous, "off" },
    { "Delay Feedback", "DelayFeedback", 0.5f, continuous, "50%" },
    { "Delay Feedback Spread", "DelayFeedbackSpread", 0.5f, continuous, "off" },
    { "Delay Sync", "DelaySync", 1.0f, 2, "on" },
    { "Delay Stereo", "DelayStereo", 0.0f, 2, "off" },
    { "Delay Output", "DelayOutput", 0.5f, continuous, "0.0 dB" },
    { "Delay Enable", "DelayEnable", 1.0f, 2, "on" },
    { "Send", "Send", 1.0f, 2, "on" },
    { "Mix", "Mix", 1.0f, continuous, "100%" },
    { "Bypass", "Bypass", 1.0f, 2, "on" },
};

// Derived from the table, so a new row moves the expected list size and the index of the host
// bypass parameter along with it.
constexpr int numOwnParameters = (int) std::size (parameterTable);
} // namespace

TEST (HostedPlugin, IdentifiesItselfAsTheProduct)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto& description = plugin->getDescription();
    EXPECT_EQ (description.name, "Zerfal Spheres");
    EXPECT_EQ (description.manufacturerName, "Veltrasond");
    EXPECT_EQ (description.version, "1.1.1");
    EXPECT_EQ (description.category, "Fx|Delay|Filter");
    EXPECT_FALSE (description.isInstrument);

    auto& instance = plugin->getInstance();
    EXPECT_EQ (instance.getName(), "Zerfal Spheres");
    EXPECT_FALSE (instance.acceptsMidi());
    EXPECT_FALSE (instance.producesMidi());
    EXPECT_GT (instance.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (instance.hasEditor());

    // JUCE's VST3 wrapper publishes a program list only for two programs or more.
    EXPECT_EQ (instance.getNumPrograms(), 0);
}

// Asks the processor directly, because the hosted instance reports 0 programs for the same single
// program.
TEST (Processor, HasOneNamedProgram)
{
    ZerfalSpheresProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isNotEmpty());
}

// Covers what a host can observe of the table: names, defaults, step counts and texts. The string
// IDs need the processor itself and are checked in a separate test.
TEST (HostedPlugin, ListsTheEighteenParametersInTableOrder)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    auto& parameters = plugin->getInstance().getParameters();

    // The VST3 wrapper adds its own host bypass parameter after ours, since the
    // processor offers none.
    ASSERT_EQ (parameters.size(), numOwnParameters + 1);

    for (int index = 0; index < numOwnParameters; ++index)
    {
        const auto& expected = parameterTable[index];
        auto* parameter = parameters[index];
        SCOPED_TRACE (expected.name);

        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultValue, 1.0e-6f);
        // A freshly loaded instance must also start at its defaults, not just report them.
        EXPECT_NEAR (parameter->getValue(), expected.defaultValue, 1.0e-6f);
        EXPECT_EQ (parameter->getNumSteps(), expected.numSteps);
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 100), expected.defaultText);
        EXPECT_TRUE (parameter->isAutomatable());
    }

    // The wrapper's parameter sits at index 18, right after the 18 own ones at 0 to 17. The
    // plug-in's own "Bypass" is an ordinary parameter at index 17 and must not be the one returned
    // here.
    EXPECT_EQ (plugin->getInstance().getBypassParameter(), parameters[numOwnParameters]);
}

// JUCE's VST3 wrapper normally derives the host-facing parameter IDs from these strings, so
// changing one can detach saved automation and sessions from its parameter.
TEST (Processor, ParameterIdsAreTheNamesWithoutSpaces)
{
    ZerfalSpheresProcessor processor;
    auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), numOwnParameters);

    for (int index = 0; index < numOwnParameters; ++index)
    {
        // The ID and the version hint belong to this derived class, not to the base pointers in
        // the list. A parameter of another kind gives null and stops the test.
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), parameterTable[index].id);
        EXPECT_EQ (parameter->getName (100), parameterTable[index].name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
    }
}

// The first half relies on Delay Sync being on by default; the second half switches it off and
// feeds the same values through again.
TEST (HostedPlugin, DelayTimeTextsFollowDelaySync)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    auto* delayTime = plugin->findParameter ("Delay Time");
    auto* delaySync = plugin->findParameter ("Delay Sync");
    ASSERT_NE (delayTime, nullptr);
    ASSERT_NE (delaySync, nullptr);

    struct Case
    {
        // Normalised values chosen around edges. Scaled by 14, 0.5 gives 7 and 0.4995 gives 6.993,
        // yet both show 1/4, so the edge belongs to the lower division. In free mode 0.995 gives
        // 1.000025 s and shows "1.0sec", while 0.9949 gives 0.999826 s and shows "999ms":
        // milliseconds are cut off, not rounded.
        float value;
        const char* synced;
        const char* free;
    };

    // Free: the time the first sphere's delay line plays, v * v + 10 ms.
    const Case cases[] = {
        { 1.0f, "2/1", "1.0sec" },
        { 0.995f, "2/1", "1.0sec" },
        { 0.9949f, "2/1", "999ms" },
        { 0.75f, "1/1T", "572ms" },
        { 0.5f, "1/4", "260ms" },
        { 0.4995f, "1/4", "259ms" },
        { 0.0f, "1/16T", "10ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (delayTime->getText (c.value, 100), c.synced) << c.value;

    // A division reads as the middle of the values that show it.
    EXPECT_NEAR (delayTime->getValueForText ("1/8t"), 1.5f / 14.0f, 1.0e-6f);
    // Divisions are 1/14 wide, so this one lies between 5/14 and 6/14 and reads as 5.5/14. Letter
    // case does not matter, as the lower-case "1/8t" shows.
    EXPECT_NEAR (delayTime->getValueForText ("1/8D"), 5.5f / 14.0f, 1.0e-6f);
    EXPECT_NEAR (delayTime->getValueForText ("2/1"), 13.5f / 14.0f, 1.0e-6f);
    // The lowest division reads as exactly 0, the bottom of the range, not as the middle of an
    // interval.
    EXPECT_EQ (delayTime->getValueForText ("1/16T"), 0.0f);
    EXPECT_NEAR (delayTime->getValueForText ("dotted"), 3.5f / 14.0f, 1.0e-6f);

    // From here the same parameter shows and reads times, so this must come after the division
    // checks.
    delaySync->setValueNotifyingHost (0.0f);

    for (const auto& c : cases)
        EXPECT_EQ (delayTime->getText (c.value, 100), c.free) << c.value;

    // A time reads as the value whose time it is, in ms or in seconds.
    struct Typed
    {
        const char* text;
        float seconds;
        const char* shown;
    };

    // A bare number counts as milliseconds, and units may differ in case or follow a space. "1010"
    // is 1.01 s, the top of the range, since 1 * 1 + 0.01 = 1.01.
    const Typed typedTimes[] = {
        { "250ms", 0.25f, "250ms" },
        { "250", 0.25f, "250ms" },
        { "250 MS", 0.25f, "250ms" },
        { "0.25s", 0.25f, "250ms" },
        { "0.25 sec", 0.25f, "250ms" },
        { ".29S", 0.29f, "290ms" },
        { "100.5ms", 0.1005f, "100ms" },
        { "1.0sec", 1.0f, "1.0sec" },
        { "1sec", 1.0f, "1.0sec" },
        { "1010", 1.01f, "1.0sec" },
        { "10ms", 0.01f, "10ms" },
    };

    for (const auto& t : typedTimes)
    {
        const auto value = delayTime->getValueForText (t.text);
        // Applies the forward formula to the value read. For "250ms" the value is about 0.4899,
        // whose square 0.24 plus 0.01 gives 0.25 s.
        EXPECT_NEAR (value * value + 0.01f, t.seconds, 1.0e-6f) << t.text;
        // Stricter than the tolerance above: because the display cuts off fractions, a value a
        // hair too low would show 249ms for a typed 250ms.
        EXPECT_EQ (delayTime->getText (value, 100), t.shown) << t.text;
    }

    // Outside the range: clamped to its ends.
    for (auto* text : { "5ms", "0", "-3s", "-inf" })
        EXPECT_EQ (delayTime->getValueForText (text), 0.0f) << text;

    // The end of the range is 1010 ms, so 1011ms is already outside, by a single millisecond.
    for (auto* text : { "1.5sec", "1011ms", "2s", "inf" })
        EXPECT_EQ (delayTime->getValueForText (text), 1.0f) << text;
}

namespace
{
// Every parameter; "Delay Time" in both Delay Sync states.
struct ShownTextsCase
{
    const char* name;
    bool synced;
};

const ShownTextsCase shownTextsCases[] = {
    { "Spheres", true },
    { "Filter Cutoff", true },
    { "Filter Cutoff Spread", true },
    { "Filter Q", true },
    { "Filter Q Spread", true },
    { "Filter Input", true },
    { "Filter Output", true },
    { "Delay Time", true },
    { "Delay Time", false },
    { "Delay Time Spread", true },
    { "Delay Feedback", true },
    { "Delay Feedback Spread", true },
    { "Delay Sync", true },
    { "Delay Stereo", true },
    { "Delay Output", true },
    { "Delay Enable", true },
    { "Send", true },
    { "Mix", true },
    { "Bypass", true },
};

/** The texts a parameter shows over its range, sampled finely enough to meet
    the narrowest step (a millisecond at the top of the free delay time). */
juce::StringArray sampleShownTexts (juce::AudioProcessorParameter& parameter)
{
    // At the top of the free delay time the slope of v * v is 2, so one millisecond spans about
    // 0.0005 of the value, or 25 samples of 0.00002. The loop includes the last index, so exactly
    // 1.0 is sampled too.
    constexpr int numSamples = 50000;
    juce::StringArray texts;

    // The texts follow the value, so neighbours share them.
    for (int i = 0; i <= numSamples; ++i)
        if (const auto text = parameter.getText ((float) i / (float) numSamples, 100); texts.isEmpty() || texts[texts.size() - 1] != text)
            texts.add (text);

    return texts;
}
} // namespace

// Guards the round trip of typing a displayed text back in. The hosted parameter is asked about
// the value it reads without storing it; the in-process one stores it first, so any snapping on
// storage is covered as well.
TEST (HostedPlugin, EveryTextAParameterShowsReadsBackAsAValueThatShowsIt)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    // The same parameters in process, to read back the value they store.
    ZerfalSpheresProcessor processor;

    const auto findOwn = [&] (const juce::String& name) -> juce::AudioProcessorParameter*
    {
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    };

    for (const auto& c : shownTextsCases)
    {
        SCOPED_TRACE (juce::String (c.name) + (c.synced ? "" : ", Delay Sync off"));
        // Both copies need the same Delay Sync state, or the texts sampled from the hosted one
        // would be read under the other's rules.
        plugin->findParameter ("Delay Sync")->setValueNotifyingHost (c.synced ? 1.0f : 0.0f);
        processor.delaySync->setValueNotifyingHost (c.synced ? 1.0f : 0.0f);

        auto* hosted = plugin->findParameter (c.name);
        auto* own = findOwn (c.name);
        ASSERT_NE (hosted, nullptr);
        ASSERT_NE (own, nullptr);

        const auto texts = sampleShownTexts (*hosted);
        // A parameter stuck on one text would pass the round trip below without proving anything;
        // even a switch has two.
        EXPECT_GT (texts.size(), 1);

        for (const auto& text : texts)
        {
            const auto value = hosted->getValueForText (text);
            EXPECT_EQ (hosted->getText (value, 100), text) << "read as " << value;

            own->setValueNotifyingHost (own->getValueForText (text));
            EXPECT_EQ (own->getText (own->getValue(), 100), text) << "stored as " << own->getValue();
        }
    }
}

TEST (HostedPlugin, AcceptsMonoAndStereoLayoutsOnly)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    struct Case
    {
        int inputs, outputs;
        bool accepted;
    };

    // Mono may widen to stereo, but stereo may not fold down to mono. The last two rows reject
    // more than two channels, on both sides or on the output alone.
    const Case cases[] = {
        { 1, 1, true },
        { 1, 2, true },
        { 2, 2, true },
        { 2, 1, false },
        { 3, 3, false },
        { 2, 6, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (plugin->setChannels (c.inputs, c.outputs), c.accepted) << c.inputs << " in, " << c.outputs << " out";
}

TEST (HostedPlugin, RendersTheExampleToFiniteOutput)
{
    auto plugin = test::loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    // The layout is settled before preparing, so that preparation sees the channel counts used for
    // rendering.
    ASSERT_TRUE (plugin->setChannels (2, 2));
    plugin->prepare (48000.0, 512);

    // One second at 48 kHz holding a single full-scale impulse per channel, so what follows the
    // first sample comes from the effect.
    juce::AudioBuffer<float> input (2, 48000);
    input.clear();
    input.setSample (0, 0, 1.0f);
    input.setSample (1, 0, 1.0f);

    const auto output = plugin->render (input, 512);
    auto peak = 0.0f;

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const auto sample = output.getSample (channel, i);
            // Checked before the peak is updated, because comparisons with NaN are false and the
            // maximum could silently skip it.
            ASSERT_TRUE (std::isfinite (sample)) << "channel " << channel << " sample " << i;
            peak = juce::jmax (peak, std::abs (sample));
        }

    EXPECT_GT (peak, 0.0f);
    EXPECT_LE (peak, 1.0f); // hard clip is on by default
}

// The flag is a signal, not a counter: two changes still leave it at 1, and one processed block
// consumes both. The second block shows that processing does not raise it again by itself.
TEST (Processor, ParameterChangesRaiseTheUpdateFlagForTheNextBlock)
{
    ZerfalSpheresProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.parameterUpdateFlag.load(), 0);

    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    block.clear();

    processor.filterQ->setValueNotifyingHost (0.2f);
    processor.filterCutoff->setValueNotifyingHost (0.7f);
    EXPECT_EQ (processor.parameterUpdateFlag.load(), 1);

    processor.processBlock (block, midi);
    EXPECT_EQ (processor.parameterUpdateFlag.load(), 0);

    processor.processBlock (block, midi);
    EXPECT_EQ (processor.parameterUpdateFlag.load(), 0);
}

// A rate or block size of zero is replaced before anything is derived from it, so buffers and
// smoothers get usable lengths.
TEST (Processor, PrepareToPlayFallsBackToDefaultsForInvalidArguments)
{
    ZerfalSpheresProcessor processor;
    processor.prepareToPlay (0.0, 0);
    EXPECT_EQ (processor.sampleRate, 44100.0);
    EXPECT_EQ (processor.blockSize, 256);
    EXPECT_EQ (processor.monoScratch.getNumSamples(), 256);
    EXPECT_EQ (processor.dry.getNumSamples(), 256);
    // Smoothing lasts 10 ms: 44100 * 0.01 = 441 steps.
    EXPECT_EQ (processor.filterCutoff->valueSmoother.stepsToTarget, 441);

    // Preparing again must recompute the length for the new rate, 48000 * 0.01 = 480, and not keep
    // the 441 from before.
    processor.prepareToPlay (48000.0, 128);
    EXPECT_EQ (processor.filterCutoff->valueSmoother.stepsToTarget, 480);
    EXPECT_EQ (processor.bypass->smoother.stepsToTarget, 480);
}
