// Copy and paste of the settings element through the system clipboard; needs
// an X display.

#include "tests/settings/SettingsTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace settingsTest;

namespace
{
// Sends the settings through the real system clipboard, mostly by copying from one processor and
// pasting into another, and by pasting hand-written text. SetUp stops a test that has no X display
// and clears the stored settings before a processor is built. Tests that supply their own text go
// through setClipboardText, so that the paste finds exactly that text. The checks then compare
// normalised parameter values, or the copied text itself.
class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the clipboard tests need an X display (DISPLAY)";
        test::clearSettingsBase();
    }

    /** Clipboard text round trips need the X selection owner's messages handled. */
    static void setClipboardText (const juce::String& text)
    {
        juce::SystemClipboard::copyTextToClipboard (text);
        // Messages are pumped until the clipboard reads back the same text, for at most 5000 ms;
        // pasting earlier could still see the text of the previous case.
        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return juce::SystemClipboard::getTextFromClipboard() == text; },
                                              5000));
    }
};
} // namespace

TEST_F (ClipboardTest, CopyThenPasteCarriesEveryParameterToAnotherInstance)
{
    ZerfalSpheresProcessor source, target;
    setDistinctValues (source);

    source.copySettingsToClipboard();
    target.pasteSettingsFromClipboard();

    EXPECT_EQ (getValues (target), getValues (source));
}

TEST_F (ClipboardTest, CopiedTextIsTheSettingsElementInJucesDefaultTextFormat)
{
    ZerfalSpheresProcessor processor;
    // A path other than the initial one, so that the missing Preset attribute below shows it was
    // left out on purpose of the format and not for want of a value.
    processor.currentPresetPath = "/some/preset.vsp";
    processor.copySettingsToClipboard();

    const auto text = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (text.startsWith (declaration + "<ZerfalSpheres_SETTINGS Spheres=\"0.4444444477558136\""));
    EXPECT_TRUE (text.endsWith (" Version=\"1.1.1\"/>\r\n"));
    // The tag opening has 23 characters, so a wrapped line begins with 23 spaces and the one that
    // separates attributes.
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

    // Moves the locked parameter away from the source's 0.2, so an obeyed lock would leave 0.9 and
    // fail the check.
    target.filterQ->setValueNotifyingHost (0.9f);
    target.lockedParameterNames = { "Filter Q" };
    target.lockedParameterList = "Filter Q";
    target.pasteSettingsFromClipboard();

    EXPECT_EQ (target.filterQ->getValue(), 0.2f);
    EXPECT_EQ (target.bypass->getValue(), 0.0f);
    EXPECT_EQ (getValues (target), getValues (source));
    EXPECT_EQ (target.lockedParameterList, "Filter Q") << "a paste leaves the locks alone";
}

TEST_F (ClipboardTest, ForeignTextChangesNothing)
{
    ZerfalSpheresProcessor processor;
    setDistinctValues (processor);
    const auto before = getValues (processor);

    // In turn: no text, text that is no XML, well-formed XML with another tag, and our own tag in
    // XML that is never closed. The last shows that a matching tag does not help when parsing
    // fails.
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
    // Filter Q is absent here, so the paste gives it the default 0.5.
    setClipboardText ("<zerfalspheres_settings Mix=\"0.25\" Bypass=\"0\"/>");

    processor.pasteSettingsFromClipboard();

    EXPECT_FLOAT_EQ (processor.mix->getValue(), 0.25f);
    EXPECT_EQ (processor.bypass->getValue(), 0.0f);
    EXPECT_FLOAT_EQ (processor.filterQ->getValue(), 0.5f);
}
