// Copy and paste of the settings element through the system clipboard; needs
// an X display.

#include "engine/settings/UntrustedXml.h"
#include "tests/settings/SettingsTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace settingsTest;

namespace
{
/** Clipboard text round trips need the X selection owner's messages handled. */
void setClipboardText (const juce::String& text)
{
    juce::SystemClipboard::copyTextToClipboard (text);
    // A fatal assertion returns from this helper only; the calling test goes on and fails at its
    // end. The lambda may capture by reference because it is used only during this call.
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return juce::SystemClipboard::getTextFromClipboard() == text; },
                                          5000));
}

void expectDisplay()
{
    // Called from SetUp, where a fatal failure makes GoogleTest skip the test body, so no
    // clipboard call runs without a display.
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the clipboard tests need an X display (DISPLAY)";
}

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        expectDisplay();
        test::clearSettingsBase();
    }
};
} // namespace

TEST_F (ClipboardTest, CopyThenPasteCarriesEveryParameterToAnotherInstance)
{
    // Only the source gets distinct values, so the two differ until the paste.
    ZerfalSpheresProcessor source, target;
    setDistinctValues (source);

    source.copySettingsToClipboard();
    target.pasteSettingsFromClipboard();

    EXPECT_EQ (getValues (target), getValues (source));
}

TEST_F (ClipboardTest, CopiedTextIsTheSettingsElementInJucesDefaultTextFormat)
{
    ZerfalSpheresProcessor processor;
    // Set so that the missing Preset attribute below means something: a copy leaves the path out
    // even when there is one.
    processor.setCurrentPresetPath ("/some/preset.vsp");
    processor.copySettingsToClipboard();

    const auto text = juce::SystemClipboard::getTextFromClipboard();
    // Pins the first attribute and its digits: the float nearest to 4/9, written out as a double,
    // is 0.4444444477558136.
    EXPECT_TRUE (text.startsWith (declaration + "<ZerfalSpheres_SETTINGS Spheres=\"0.4444444477558136\""));
    EXPECT_TRUE (text.endsWith (" Version=\"1.1.1\"/>\r\n"));
    // Wrapped attributes line up under the first one, behind the 24 characters of
    // "<ZerfalSpheres_SETTINGS ".
    EXPECT_TRUE (text.contains ("\r\n                        "));
    EXPECT_FALSE (text.contains ("Preset="));
    EXPECT_FALSE (text.contains ("ParameterLock"));
}

TEST_F (ClipboardTest, PasteAlsoSetsBypassAndLockedParameters)
{
    ZerfalSpheresProcessor source, target;
    setDistinctValues (source);
    source.filterQ->setValueNotifyingHost (0.2f);
    source.bypass->setValueNotifyingHost (0.0f);
    source.copySettingsToClipboard();

    target.filterQ->setValueNotifyingHost (0.9f);
    // The target locks the very parameter that differs, 0.9 here against 0.2 in the source. The
    // paste must overwrite it all the same.
    target.setParameterLocks ({ "Filter Q" }, "Filter Q");
    target.pasteSettingsFromClipboard();

    EXPECT_EQ (target.filterQ->getValue(), 0.2f);
    EXPECT_EQ (target.bypass->getValue(), 0.0f);
    EXPECT_EQ (getValues (target), getValues (source));
    EXPECT_EQ (target.getLockedParameterList(), "Filter Q") << "a paste leaves the locks alone";
}

TEST_F (ClipboardTest, ForeignTextChangesNothing)
{
    ZerfalSpheresProcessor processor;
    setDistinctValues (processor);
    const auto before = getValues (processor);

    // The third text is well-formed and uses attribute names like the product's own, so only its
    // tag rules it out. The last has the right tag but is not closed, so its Mix must not be
    // taken.
    const char* texts[] = {
        "",
        "just some words",
        "<OtherProduct_SETTINGS Mix=\"0\" FilterQ=\"0\"/>",
        "<ZerfalSpheres_SETTINGS Mix=\"0\"><Unclosed>",
    };

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);
        setClipboardText (text);
        processor.pasteSettingsFromClipboard();

        EXPECT_EQ (getValues (processor), before);
    }
}

TEST_F (ClipboardTest, PastedTagMatchesIgnoringCase)
{
    ZerfalSpheresProcessor processor;
    setClipboardText ("<zerfalspheres_settings Mix=\"0.25\" Bypass=\"0\"/>");

    processor.pasteSettingsFromClipboard();

    // Mix and Bypass come from the text in lower-case tags; FilterQ is not in the text.
    EXPECT_FLOAT_EQ (processor.mix->getValue(), 0.25f);
    EXPECT_EQ (processor.bypass->getValue(), 0.0f);
    EXPECT_FLOAT_EQ (processor.filterQ->getValue(), 0.5f);
}

namespace
{
class ClipboardText : public testing::TestWithParam<UnusualText>
{
protected:
    void SetUp() override { expectDisplay(); }
};
} // namespace

// The clipboard carries no text of a user's, but another instance's may: a
// settings element of another version with a text attribute still pastes,
// every value intact, and the text reads back.
TEST_P (ClipboardText, SettingsElementWithTheTextPastesEveryValue)
{
    const auto text = stringOfBytes (GetParam().bytes);
    ZerfalSpheresProcessor source, target;
    setDistinctValues (source);

    auto element = source.createSettingsXml();
    // An attribute that is no parameter, added to see that odd text in it disturbs neither the
    // parsing nor the values beside it.
    element->setAttribute ("Name", text);
    setClipboardText (element->toString());

    target.pasteSettingsFromClipboard();
    EXPECT_EQ (getValues (target), getValues (source));

    // Read with the product's own parser, so the text is checked through the reader that has to
    // cope with it.
    const auto pasted = parseUntrustedXml (juce::SystemClipboard::getTextFromClipboard());
    ASSERT_NE (pasted, nullptr);
    EXPECT_EQ (pasted->getStringAttribute ("Name"), text);
}

INSTANTIATE_TEST_SUITE_P (UnusualTexts, ClipboardText, testing::ValuesIn (getUnusualTexts()));
