// The host state as a host sees it: the built VST3 loaded through JUCE's VST3
// hosting. The wrapper's state carries our binary settings element as the
// component state.

#include "tests/settings/SettingsTestSupport.h"

using namespace settingsTest;

namespace
{
// Hosted instances are read and set through this many leading parameters. It must match the table
// in the first test, and the loops below index getParameters() with it unchecked.
constexpr int numOwnParameters = 18;

juce::MemoryBlock getHostState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

// JUCE takes the size as an int, hence the cast.
void setHostState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation (state.getData(), (int) state.getSize());
}

/** The component's part of the VST3 host state: our blob, then the wrapper's own data. */
juce::MemoryBlock getComponentState (const juce::MemoryBlock& hostState)
{
    // Stays empty when the host state is not JUCE's binary XML or has no IComponent child, so
    // callers see a size of 0 and not a failure.
    juce::MemoryBlock component;
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (head != nullptr)
        if (auto* child = head->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    return component;
}

// The component holds more than our blob, as the wrapper's data follows it. That does no harm
// here, because JUCE's binary XML begins with a magic number and the length of its text, and
// parsing stops at that length. The result is null if the bytes do not start with such a header.
std::unique_ptr<juce::XmlElement> getSettingsElement (const juce::MemoryBlock& hostState)
{
    const auto component = getComponentState (hostState);
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

/** The host state with its component part replaced by the given bytes. */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
{
    // The state must come from a hosted instance: both the parsed head and its IComponent child
    // are used without a null test.
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* child = head->getChildByName ("IComponent");
    // The old text has to go first. addTextElement appends, and getAllSubText in getComponentState
    // joins all text, so the old encoding would otherwise stand in front of the new one.
    child->deleteAllTextElements();
    child->addTextElement (component.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

// Replaces the whole component, so the wrapper's own data that followed our blob is dropped as
// well.
juce::MemoryBlock withSettingsElement (const juce::MemoryBlock& hostState, const juce::XmlElement& element)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (element, blob);
    return withComponentState (hostState, blob);
}

// Cuts the list to our own parameters, so that a hosted instance and a bare processor can be
// compared with ==, even if the host side lists more.
std::vector<float> getOwnValues (juce::AudioProcessor& processor)
{
    auto values = getValues (processor);
    values.resize (numOwnParameters);
    return values;
}

// Moves our parameters away from their defaults, so that a restore which did nothing would show. A
// boolean gets the opposite of its default and a discrete one 2/9, where Spheres defaults to 4/9.
// The others fall by 0.043 per index: index 1 gives 0.857, index 9 gives 0.513 and index 10 gives
// 0.470, so none lands on the common default of 0.5.
void setDistinctHostedValues (juce::AudioPluginInstance& instance)
{
    const auto& parameters = instance.getParameters();

    for (int index = 0; index < numOwnParameters; ++index)
    {
        auto* parameter = parameters[index];
        const auto value = parameter->isBoolean()    ? (parameter->getDefaultValue() >= 0.5f ? 0.0f : 1.0f)
                           : parameter->isDiscrete() ? 2.0f / 9.0f
                                                     : 0.9f - 0.043f * (float) index;
        // The change is wrapped in a gesture, the way an edit from the user interface reaches a
        // host.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

// Clearing comes before a plug-in is loaded, since files left by an earlier test could change what
// a new instance starts with.
class HostStateTest : public ::testing::Test
{
protected:
    void SetUp() override { test::clearSettingsBase(); }
};
} // namespace

TEST_F (HostStateTest, FreshInstanceStoresEveryParameterThenVersionPresetAndLocks)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto element = getSettingsElement (getHostState (plugin->getInstance()));
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "ZerfalSpheres_SETTINGS");
    EXPECT_EQ (element->getNumChildElements(), 0);

    // The rows stand in the order in which the attributes are stored, because the loop below
    // compares names by index. A new parameter needs its row at the right place.
    const struct
    {
        const char* name;
        double value;
    } expected[] = {
        { "Spheres", (double) (4.0f / 9.0f) },
        { "FilterCutoff", 0.5 },
        { "FilterCutoffSpread", 0.5 },
        { "FilterQ", 0.5 },
        { "FilterQSpread", 0.5 },
        { "FilterInput", 0.5 },
        { "FilterOutput", 0.5 },
        { "DelayTime", 0.5 },
        { "DelayTimeSpread", 0.5 },
        { "DelayFeedback", 0.5 },
        { "DelayFeedbackSpread", 0.5 },
        { "DelaySync", 1.0 },
        { "DelayStereo", 0.0 },
        { "DelayOutput", 0.5 },
        { "DelayEnable", 1.0 },
        { "Send", 1.0 },
        { "Mix", 1.0 },
        { "Bypass", 1.0 },
    };

    // The three extra attributes are Version, Preset and ParameterLock, which makes 21 in all.
    ASSERT_EQ (element->getNumAttributes(), (int) std::size (expected) + 3);

    for (int index = 0; index < (int) std::size (expected); ++index)
    {
        SCOPED_TRACE (expected[index].name);
        EXPECT_EQ (element->getAttributeName (index), expected[index].name);
        // The fallback of -1 lies outside the normalised range, so a missing attribute cannot pass
        // for a stored 0.0 such as that of DelayStereo.
        EXPECT_NEAR (element->getDoubleAttribute (expected[index].name, -1.0), expected[index].value, 1.0e-6);
    }

    // The exact text matters: it is the float 4/9 widened to double and written with all its
    // digits, so reading it back gives the same float.
    EXPECT_EQ (element->getStringAttribute ("Spheres"), "0.4444444477558136");
    EXPECT_EQ (element->getAttributeName (18), "Version");
    EXPECT_EQ (element->getStringAttribute ("Version"), "1.1.1");
    EXPECT_EQ (element->getAttributeName (19), "Preset");
    EXPECT_EQ (element->getStringAttribute ("Preset"), "Init");
    // Checking the name proves that the attribute exists. The value alone would not, as
    // getStringAttribute also returns an empty string for a missing one.
    EXPECT_EQ (element->getAttributeName (20), "ParameterLock");
    EXPECT_EQ (element->getStringAttribute ("ParameterLock"), "");
}

TEST_F (HostStateTest, RestoringIntoASecondInstanceReproducesParametersPresetAndLocks)
{
    auto first = test::loadPlugin();
    auto second = test::loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    auto& source = first->getInstance();
    auto& target = second->getInstance();

    // The host interface has no setter for the preset path or the locks, so they are written into
    // the source's own state and loaded back into it.
    setDistinctHostedValues (source);
    auto withLocks = getSettingsElement (getHostState (source));
    ASSERT_NE (withLocks, nullptr);
    withLocks->setAttribute ("Preset", "/presets/User/My Preset.vsp");
    withLocks->setAttribute ("ParameterLock", "Filter Q|Mix");
    setHostState (source, withSettingsElement (getHostState (source), *withLocks));

    // Taken after the edit was loaded, so this is what the source itself stores and not the
    // element built by the test.
    const auto state = getHostState (source);
    setHostState (target, state);

    EXPECT_EQ (getOwnValues (target), getOwnValues (source));

    const auto restored = getSettingsElement (getHostState (target));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("Preset"), "/presets/User/My Preset.vsp");
    EXPECT_EQ (restored->getStringAttribute ("ParameterLock"), "Filter Q|Mix");
    // With false the order of the attributes counts too, so the target has to store the same
    // sequence, Version included.
    EXPECT_TRUE (restored->isEquivalentTo (getSettingsElement (state).get(), false));
}

// Host state differs from a preset file here: a preset load leaves Bypass and locked parameters
// alone, while a restored project has to bring back every value.
TEST_F (HostStateTest, RestoringSetsBypassAndLockedParametersToo)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    auto element = getSettingsElement (getHostState (instance));
    ASSERT_NE (element, nullptr);
    element->setAttribute ("Bypass", 0.0);
    element->setAttribute ("FilterQ", 0.125);
    // The lock arrives in the same state as the new FilterQ value and must not hold it back. Locks
    // use the display name "Filter Q", attributes the name without spaces.
    element->setAttribute ("ParameterLock", "Filter Q");
    setHostState (instance, withSettingsElement (getHostState (instance), *element));

    EXPECT_EQ (plugin->findParameter ("Bypass")->getValue(), 0.0f);
    EXPECT_EQ (plugin->findParameter ("Filter Q")->getValue(), 0.125f);
}

TEST_F (HostStateTest, GetSetGetGivesTheSameBytes)
{
    auto first = test::loadPlugin();
    auto second = test::loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    setDistinctHostedValues (first->getInstance());
    const auto state = getHostState (first->getInstance());

    setHostState (first->getInstance(), state);
    EXPECT_TRUE (getHostState (first->getInstance()) == state);

    // The second instance still has its defaults, so equal bytes here mean that the state carries
    // everything and nothing depends on what the first instance already held.
    setHostState (second->getInstance(), state);
    EXPECT_TRUE (getHostState (second->getInstance()) == state);
}

TEST_F (HostStateTest, StateOfAnotherProductChangesNothing)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    setDistinctHostedValues (instance);
    const auto before = getHostState (instance);
    const auto valuesBefore = getOwnValues (instance);

    auto foreign = getSettingsElement (before);
    ASSERT_NE (foreign, nullptr);
    // The element stays well formed and keeps its attribute names, so the tag is the one reason to
    // refuse it.
    foreign->setTagName ("OtherProduct_SETTINGS");

    // Relies on our parameters being the first 18 attributes; Version keeps its value.
    for (int index = 0; index < numOwnParameters; ++index)
        foreign->setAttribute (foreign->getAttributeName (index), 0.0);

    foreign->setAttribute ("Preset", "/other/product.vsp");
    foreign->setAttribute ("ParameterLock", "Mix");
    setHostState (instance, withSettingsElement (before, *foreign));

    EXPECT_EQ (getOwnValues (instance), valuesBefore);
    // Comparing the whole state also covers the preset path and the locks, which the parameter
    // values do not show.
    EXPECT_TRUE (getHostState (instance) == before);
}

TEST_F (HostStateTest, TagMatchesIgnoringCase)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    // Built from nothing, with neither Version nor ParameterLock, so the state also has to load
    // without them.
    juce::XmlElement element ("zerfalspheres_settings");
    element.setAttribute ("Mix", 0.25);
    element.setAttribute ("Preset", "/lower/case.vsp");
    setHostState (instance, withSettingsElement (getHostState (instance), element));

    EXPECT_EQ (plugin->findParameter ("Mix")->getValue(), 0.25f);
    EXPECT_EQ (plugin->findParameter ("Filter Q")->getValue(), 0.5f) << "a missing attribute gives the default";
    EXPECT_EQ (getSettingsElement (getHostState (instance))->getStringAttribute ("Preset"), "/lower/case.vsp");
}

TEST_F (HostStateTest, BrokenComponentStatesAreIgnored)
{
    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    setDistinctHostedValues (instance);
    const auto before = getHostState (instance);
    const auto valuesBefore = getOwnValues (instance);
    const auto blob = getComponentState (before);

    // A fixed seed gives the same garbage in every run, so a failure can be repeated.
    juce::Random random (4711);
    juce::MemoryBlock garbage (4096);

    for (size_t index = 0; index < garbage.getSize(); ++index)
        garbage[index] = (char) random.nextInt (256);

    // Eight bytes are just the magic number and the length, with no text after them. The last
    // entry is 33 characters long without its terminating zero, and its Mix of 0 would show if
    // plain XML text were accepted.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", juce::MemoryBlock() },
        { "header only", juce::MemoryBlock (blob.getData(), 8) },
        { "garbage", garbage },
        { "xml text without the binary header", juce::MemoryBlock ("<ZerfalSpheres_SETTINGS Mix=\"0\"/>", 33) },
    };

    for (const auto& [name, component] : cases)
    {
        SCOPED_TRACE (name);
        // Starts from the intact state each time, so that the component is the one broken part.
        setHostState (instance, withComponentState (before, component));
        EXPECT_EQ (getOwnValues (instance), valuesBefore);
        EXPECT_EQ (getSettingsElement (getHostState (instance))->getStringAttribute ("Preset"), "Init");
    }
}

namespace
{
// TEST_P needs a fixture that carries a parameter, so this one repeats the clearing done by
// HostStateTest.
class HostStateText : public testing::TestWithParam<UnusualText>
{
protected:
    void SetUp() override { test::clearSettingsBase(); }
};
} // namespace

// What a host keeps in a project: our state through the wrapper's, out of the
// built plug-in and into it again.
TEST_P (HostStateText, PresetPathAndLocksComeBackThroughTheBuiltPlugin)
{
    // The same text serves as the preset path and as a lock name, so one run covers both
    // attributes.
    const auto text = stringOfBytes (GetParam().bytes);
    const auto list = "Filter Q|" + text;

    // A processor made in the test offers the setters that the hosted instance lacks. Its state
    // then goes in as the component.
    ZerfalSpheresProcessor source;
    setDistinctValues (source);
    source.setCurrentPresetPath (text);
    source.setParameterLocks (juce::StringArray::fromTokens (list, "|", ""), list);
    juce::MemoryBlock sourceState;
    source.getStateInformation (sourceState);

    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    setHostState (instance, withComponentState (getHostState (instance), sourceState));
    EXPECT_EQ (getOwnValues (instance), getOwnValues (source));

    // The project is saved and reopened in another instance.
    auto reopened = test::loadPlugin();
    ASSERT_NE (reopened, nullptr);
    setHostState (reopened->getInstance(), getHostState (instance));
    EXPECT_EQ (getOwnValues (reopened->getInstance()), getOwnValues (source));

    // Our blob first, then the wrapper's own data.
    const auto component = getComponentState (getHostState (reopened->getInstance()));
    // Has to stop the test when it fails, because the next line reads sourceState.getSize() bytes
    // from the component.
    ASSERT_GE (component.getSize(), sourceState.getSize());
    EXPECT_TRUE (juce::MemoryBlock (component.getData(), sourceState.getSize()) == sourceState) << "the plug-in stores what it was given";

    ZerfalSpheresProcessor reader;
    reader.setStateInformation (component.getData(), (int) component.getSize());
    // Bytes are compared instead of strings, so that text which is not valid UTF-8 is checked as
    // stored and not as decoded.
    EXPECT_EQ (bytesOf (reader.getCurrentPresetPath()), GetParam().bytes);
    EXPECT_EQ (bytesOf (reader.getLockedParameterList()), bytesOf (list));
}

INSTANTIATE_TEST_SUITE_P (UnusualTexts, HostStateText, testing::ValuesIn (getUnusualTexts()));

TEST_F (HostStateTest, StateStoredWithReferencesToControlCharactersStillLoads)
{
    // As getStateInformation stored it before it kept the bytes of a name: a
    // Latin-1 file name, whose bytes JUCE's writer reads as control characters.
    ZerfalSpheresProcessor source;
    setDistinctValues (source);
    auto element = source.createSettingsXml();
    // The literal is split after each escape because a hex escape takes in every hex digit that
    // follows: "\xe4ber" would swallow the b and the e.
    element->setAttribute ("Preset", stringOfBytes ("/presets/Gr\xe4"
                                                    "ber \xfc"
                                                    "ber Fl\xfc"
                                                    "sse.vsp"));
    element->setAttribute ("ParameterLock", "Mix|Filter Q");
    juce::MemoryBlock oldState;
    juce::AudioProcessor::copyXmlToBinary (*element, oldState);
    // Built with an explicit size, since the binary header in front of the text can contain zero
    // bytes.
    const std::string oldText (static_cast<const char*> (oldState.getData()), oldState.getSize());
    // Makes sure the setup really yields the old form. JUCE reads 0xe4 and 0xfc as UTF-8 lead
    // bytes and keeps their low bits, which gives 4 and 12.
    ASSERT_NE (oldText.find ("Gr&#4;ber &#12;ber Fl&#12;sse"), std::string::npos) << oldText;

    auto plugin = test::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();
    setHostState (instance, withComponentState (getHostState (instance), oldState));
    EXPECT_EQ (getOwnValues (instance), getOwnValues (source));

    const auto stored = getComponentState (getHostState (instance));
    ZerfalSpheresProcessor reader;
    reader.setStateInformation (stored.getData(), (int) stored.getSize());
    EXPECT_EQ (getValues (reader), getValues (source));
    // The letters of the old name are not recovered. What must come back are the control
    // characters 4 and 12 that the references name, with the rest of the state intact.
    EXPECT_EQ (reader.getCurrentPresetPath(), "/presets/Gr\x04"
                                              "ber \x0c"
                                              "ber Fl\x0c"
                                              "sse.vsp");
    EXPECT_EQ (reader.getLockedParameterList(), "Mix|Filter Q");
    EXPECT_EQ (reader.getLockedParameterNames(), juce::StringArray ("Mix", "Filter Q"));
}
