// The options in the two settings files, read at construction and written
// back by saveGlobalSettings.

#include "tests/settings/SettingsTestSupport.h"

using namespace settingsTest;

namespace
{
class GlobalSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { test::clearSettingsBase(); }

    // The attributes go in as raw XML, so callers must pass them quoted and escaped already. Call
    // it before building a processor, which reads the file at construction.
    static void writeProductFile (const std::string& attributes)
    {
        writeBytes (getProductSettingsFile(), declaration + "<ZerfalSpheres_GLOBAL_SETTINGS " + attributes + "/>\r\n");
    }
};
} // namespace

TEST_F (GlobalSettingsTest, CleanMachineGivesTheDefaultOptions)
{
    ZerfalSpheresProcessor processor;

    EXPECT_FALSE (processor.leftHandedMouse);
    EXPECT_FALSE (processor.accelerateGui);
    EXPECT_EQ (processor.windowSize, 1.0);
    EXPECT_TRUE (processor.clearStart);
    EXPECT_FALSE (processor.clearReset);
    EXPECT_FALSE (processor.clearBypass);
    EXPECT_FALSE (processor.softClip);
    EXPECT_TRUE (processor.hardClip);
    EXPECT_EQ (processor.brightness, 0.0f);
    EXPECT_EQ (processor.contrast, 0.0f);
    // The fallback is true, so this shows that the key is missing or on, not that it was stored.
    EXPECT_TRUE (processor.settings.getSharedBool ("VS-pn1", true));

    // Loading created both files empty and wrote nothing into them.
    EXPECT_TRUE (getSharedSettingsFile().existsAsFile());
    // A file of no bytes has to read like a missing one, since this is what a first start leaves
    // for the next instance.
    EXPECT_EQ (getSharedSettingsFile().getSize(), 0);
    EXPECT_TRUE (getProductSettingsFile().existsAsFile());
    EXPECT_EQ (getProductSettingsFile().getSize(), 0);
}

TEST_F (GlobalSettingsTest, SaveWritesEveryProductKeyInItsOrder)
{
    ZerfalSpheresProcessor processor;
    ASSERT_TRUE (processor.saveGlobalSettings());

    // Compares the exact bytes, so key order, number texts, line ends and the wrapped line's
    // indent of 31 spaces, the width of the tag and its space, are all fixed.
    EXPECT_EQ (readBytes (getProductSettingsFile()),
               declaration
                   + "<ZerfalSpheres_GLOBAL_SETTINGS WindowSize=\"1.0\" ClearStart=\"1\" ClearReset=\"0\" ClearBypass=\"0\"\r\n"
                     "                               SoftClip=\"0\" HardClip=\"1\" Brightness=\"0.0\" Contrast=\"0.0\"/>\r\n");
    EXPECT_EQ (getSharedSettingsFile().getSize(), 0) << "the shared file belongs to the options menu";
}

TEST_F (GlobalSettingsTest, SavedOptionsComeBackInTheNextInstance)
{
    {
        // The inner scope ends this instance before the next is built, so the values can only come
        // back through the file.
        ZerfalSpheresProcessor processor;
        processor.windowSize = 1.75;
        processor.clearStart = false;
        processor.clearReset = true;
        processor.clearBypass = true;
        processor.softClip = true;
        processor.hardClip = false;
        processor.brightness = 0.05f;
        processor.contrast = -0.3f;
        ASSERT_TRUE (processor.saveGlobalSettings());
    }

    auto saved = juce::XmlDocument::parse (getProductSettingsFile());
    ASSERT_NE (saved, nullptr);
    // The float 0.05 is widened to a double before it is written, hence the long text. Reading
    // rounds it to the same float again, which is why the comparisons below can be exact.
    EXPECT_EQ (saved->getStringAttribute ("Brightness"), "0.05000000074505806");
    EXPECT_EQ (saved->getStringAttribute ("Contrast"), "-0.300000011920929");

    ZerfalSpheresProcessor processor;
    EXPECT_EQ (processor.windowSize, 1.75);
    EXPECT_FALSE (processor.clearStart);
    EXPECT_TRUE (processor.clearReset);
    EXPECT_TRUE (processor.clearBypass);
    EXPECT_TRUE (processor.softClip);
    EXPECT_FALSE (processor.hardClip);
    EXPECT_EQ (processor.brightness, 0.05f);
    EXPECT_EQ (processor.contrast, -0.3f);
}

TEST_F (GlobalSettingsTest, SharedOptionsAreReadAtConstruction)
{
    // Has no XML declaration, and one option is written as a word: both must still be read.
    writeBytes (getSharedSettingsFile(), "<VELTRASOND_GLOBAL_SETTINGS VS-LHMouse=\"1\" VS-AccelerateGUI=\"yes\" VS-pn1=\"0\"/>");

    ZerfalSpheresProcessor processor;
    EXPECT_TRUE (processor.leftHandedMouse);
    EXPECT_TRUE (processor.accelerateGui);
    EXPECT_FALSE (processor.settings.getSharedBool ("VS-pn1", true));
}

TEST_F (GlobalSettingsTest, ScaleAndImageAdjustmentsAreLimitedAtLoad)
{
    // One text goes into all three options. The scale is held within 0.5 and 2.0, the two
    // adjustments within -0.5 and 0.5, so "1.25" stays as a scale but becomes 0.5 as an
    // adjustment. "abc" reads as zero, which the scale lifts to 0.5. "1e999" overflows to infinity
    // and ends at the upper limits, while "nan" gives the defaults 1.0 and 0.0.
    const struct
    {
        const char* text;
        double windowSize;
        float adjustment;
    } cases[] = {
        { "1.25", 1.25, 0.5f },
        { "3", 2.0, 0.5f },
        { "0.1", 0.5, 0.1f },
        { "-0.8", 0.5, -0.5f },
        { "0.8", 0.8, 0.5f },
        { "abc", 0.5, 0.0f },
        { "inf", 2.0, 0.5f },
        { "-inf", 0.5, -0.5f },
        { "1e999", 2.0, 0.5f },
        { "nan", 1.0, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const std::string text = c.text;
        writeProductFile ("WindowSize=\"" + text + "\" Brightness=\"" + text + "\" Contrast=\"" + text + "\"");

        ZerfalSpheresProcessor processor;
        EXPECT_EQ (processor.windowSize, c.windowSize);
        EXPECT_EQ (processor.brightness, c.adjustment);
        EXPECT_EQ (processor.contrast, c.adjustment);
    }
}

TEST_F (GlobalSettingsTest, LoadLeavesOutOfRangeTextsUntilTheNextSave)
{
    writeProductFile ("WindowSize=\"3\" Brightness=\"0.8\"");
    const auto before = readBytes (getProductSettingsFile());

    ZerfalSpheresProcessor processor;
    EXPECT_EQ (readBytes (getProductSettingsFile()), before);

    // The limit is applied to what is written, not to the field: 7.0 stays in memory and "2.0"
    // goes into the file.
    processor.windowSize = 7.0;
    ASSERT_TRUE (processor.saveGlobalSettings());
    EXPECT_EQ (processor.windowSize, 7.0) << "the field itself is not limited";

    auto saved = juce::XmlDocument::parse (getProductSettingsFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("WindowSize"), "2.0");
    // This instance did not touch the brightness, yet the save also replaces its out-of-range text
    // "0.8" with the value in use.
    EXPECT_EQ (saved->getStringAttribute ("Brightness"), "0.5");
}

TEST_F (GlobalSettingsTest, OnOffOptionsReadOnlyFromTextsStartingWithAYesCharacter)
{
    // Leading white space is skipped, then one character decides: " yes" is on through its y, and
    // "2" is off although it is not zero. An empty text is off even for ClearStart and HardClip,
    // whose defaults are on, because the attribute is there and the default no longer counts.
    const struct
    {
        const char* text;
        bool on;
    } cases[] = {
        { "1", true },
        { "true", true },
        { "T", true },
        { " yes", true },
        { "Y", true },
        { "0", false },
        { "false", false },
        { "no", false },
        { "", false },
        { "2", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const std::string text = c.text;
        writeProductFile ("ClearStart=\"" + text + "\" ClearReset=\"" + text + "\" ClearBypass=\"" + text + "\" SoftClip=\""
                          + text + "\" HardClip=\"" + text + "\"");

        ZerfalSpheresProcessor processor;
        EXPECT_EQ (processor.clearStart, c.on);
        EXPECT_EQ (processor.clearReset, c.on);
        EXPECT_EQ (processor.clearBypass, c.on);
        EXPECT_EQ (processor.softClip, c.on);
        EXPECT_EQ (processor.hardClip, c.on);
    }
}

TEST_F (GlobalSettingsTest, SaveKeepsKeysThatAnotherWriterAdded)
{
    // Built before the other writer saves, so it has not seen the new key. Its save can keep the
    // key only by starting from the file as it is then.
    ZerfalSpheresProcessor processor;

    SettingsStore other;
    other.loadProduct();
    other.setProductInt ("FutureOption", 42);
    ASSERT_TRUE (other.saveProduct());

    processor.softClip = true;
    ASSERT_TRUE (processor.saveGlobalSettings());

    auto saved = juce::XmlDocument::parse (getProductSettingsFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getIntAttribute ("FutureOption"), 42);
    EXPECT_EQ (saved->getStringAttribute ("SoftClip"), "1");
    // The eight product options and the added key.
    EXPECT_EQ (saved->getNumAttributes(), 9);
}

TEST_F (GlobalSettingsTest, SaveFailureIsReturnedAndTheOptionsStay)
{
    // Must come before the folder is blocked, because construction creates the settings files.
    ZerfalSpheresProcessor processor;
    ASSERT_TRUE (getSettingsFolder().deleteRecursively());
    // A plain file now stands where the folder should be, so the save can neither create the
    // folder nor write into it.
    writeBytes (getSettingsFolder(), "blocked");

    processor.hardClip = false;
    EXPECT_FALSE (processor.saveGlobalSettings());
    EXPECT_FALSE (processor.hardClip);
    EXPECT_EQ (readBytes (getSettingsFolder()), "blocked");
}

TEST_F (GlobalSettingsTest, SaveWritesOnlyWhatThisInstanceChangedOnTopOfTheFile)
{
    // Both are built before either saves, so both start from the same empty files.
    ZerfalSpheresProcessor first;
    ZerfalSpheresProcessor second;

    first.softClip = true;
    first.brightness = 0.25f;
    first.windowSize = 1.5;
    ASSERT_TRUE (first.saveGlobalSettings());

    // The second read the file before those changes; its own change goes in
    // beside them, and saving again without a change keeps them too.
    second.clearReset = true;
    // The second still holds the old soft clip, brightness and scale. Writing all its fields would
    // undo the first's save, so only those that differ from what it last read or wrote may go out.
    ASSERT_TRUE (second.saveGlobalSettings());
    ASSERT_TRUE (second.saveGlobalSettings());

    ZerfalSpheresProcessor reloaded;
    EXPECT_TRUE (reloaded.softClip);
    EXPECT_EQ (reloaded.brightness, 0.25f);
    EXPECT_EQ (reloaded.windowSize, 1.5);
    EXPECT_TRUE (reloaded.clearReset);
    EXPECT_TRUE (reloaded.hardClip);
    EXPECT_FALSE (second.softClip) << "the second instance's own copy is not changed";

    // Changing one of those back is a change of the second's, and wins.
    second.softClip = true;
    // This save makes true the value to compare with, so the following false counts as a change
    // and is written.
    ASSERT_TRUE (second.saveGlobalSettings());
    second.softClip = false;
    ASSERT_TRUE (second.saveGlobalSettings());
    EXPECT_FALSE (ZerfalSpheresProcessor().softClip);
}

TEST_F (GlobalSettingsTest, ChangeOfAFailedSaveIsWrittenByTheNextOne)
{
    ZerfalSpheresProcessor processor;
    ASSERT_TRUE (processor.saveGlobalSettings());
    const auto settingsFolder = getSettingsFolder();
    const auto moved = settingsFolder.getSiblingFile ("moved");
    // Moved and not deleted, so the saved file can be put back and the last save meets the same
    // file as before.
    ASSERT_TRUE (settingsFolder.moveFileTo (moved));
    writeBytes (settingsFolder, "blocked");

    processor.contrast = 0.2f;
    // A failed save must not note 0.2 as written. Otherwise the later save, with no change in
    // between, would find nothing to do and the contrast would be lost.
    EXPECT_FALSE (processor.saveGlobalSettings());

    ASSERT_TRUE (settingsFolder.deleteFile());
    ASSERT_TRUE (moved.moveFileTo (settingsFolder));
    ASSERT_TRUE (processor.saveGlobalSettings());
    EXPECT_EQ (ZerfalSpheresProcessor().contrast, 0.2f);
}

// Comparing values cannot see an option that was changed and changed back. The mark set by
// markOptionChanged makes the next save write it regardless.
TEST_F (GlobalSettingsTest, OptionSetBackToWhatThisInstanceReadStillWinsOverAnotherInstancesSave)
{
    using Option = ZerfalSpheresProcessor::ProductOption;

    // One bool, one double and one float option, all handled as doubles so that one loop serves
    // them. The numbers are exact in a float, so the conversions lose nothing.
    const struct
    {
        const char* key;
        Option option;
        double other; // what the second instance saves meanwhile
        std::function<double (ZerfalSpheresProcessor&)> held;
        std::function<void (ZerfalSpheresProcessor&, double)> set;
    } cases[] = {
        { "HardClip", Option::hardClip, 0.0, [] (auto& p)
          { return p.hardClip ? 1.0 : 0.0; },
          [] (auto& p, double v)
          { p.hardClip = v != 0.0; } },
        { "WindowSize", Option::windowSize, 1.25, [] (auto& p)
          { return p.windowSize; },
          [] (auto& p, double v)
          { p.windowSize = v; } },
        { "Brightness", Option::brightness, 0.25, [] (auto& p)
          { return (double) p.brightness; },
          [] (auto& p, double v)
          { p.brightness = (float) v; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        // SetUp runs once for the whole test, so each case has to clear the files of the one
        // before it.
        test::clearSettingsBase();
        ZerfalSpheresProcessor first;
        ZerfalSpheresProcessor second;
        // What both instances read at the start, and what the first one goes back to.
        const auto read = c.held (first);

        c.set (second, c.other);
        second.markOptionChanged (c.option);
        ASSERT_TRUE (second.saveGlobalSettings());

        // The first's user changes it and changes it back before the save.
        c.set (first, c.other);
        first.markOptionChanged (c.option);
        c.set (first, read);
        // The field again equals what was read. For HardClip the first read 1, the file now says 0
        // from the second, and only the mark makes the save put 1 back.
        first.markOptionChanged (c.option);
        ASSERT_TRUE (first.saveGlobalSettings());

        ZerfalSpheresProcessor reloaded;
        EXPECT_EQ (c.held (reloaded), read) << "the file says what the first plays";

        // Once written, a later save without a change leaves the other's next one.
        c.set (second, c.other);
        // The second's field has held this value since its first save, so it needs the mark too to
        // be written again.
        second.markOptionChanged (c.option);
        ASSERT_TRUE (second.saveGlobalSettings());
        // The save above must have used up the first's mark. If it were still set, HardClip would
        // go back to 1 here instead of staying at the second's 0.
        ASSERT_TRUE (first.saveGlobalSettings());
        ZerfalSpheresProcessor afterwards;
        EXPECT_EQ (c.held (afterwards), c.other);
    }
}
