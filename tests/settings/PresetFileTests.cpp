// Preset files (".vsp") on real files: saving, loading, locks, the Init
// preset and the checks that keep foreign files out.

#include "tests/settings/SettingsTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <filesystem>

using namespace settingsTest;

namespace
{
// The path a processor reports when there is no Init.vsp to load.
constexpr auto initialPresetPath = "Init";

// Gives each test a cleared settings base with an empty folder in it. If the folder cannot be
// made, the assertion in SetUp keeps the test body from running.
class PresetFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::clearSettingsBase();
        folder = test::getSettingsBase().getChildFile ("presets-under-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    /** A preset file's text as our own save would write it, with the given tag and attributes. */
    static std::string makePresetText (const juce::String& tag, const juce::String& attributes)
    {
        // The declaration constant reaches up to the tag, so tests can cut it off by its size.
        // Unlike a real save, the attributes are not wrapped over several lines.
        return declaration + ("<" + tag + " " + attributes + " Version=\"1.1.1\"/>\r\n").toStdString();
    }

    // Gives every parameter the same value, Bypass included. The attribute name is the display
    // name without its spaces, so "Filter Q" becomes FilterQ.
    static juce::String allAttributes (ZerfalSpheresProcessor& processor, const juce::String& value)
    {
        juce::StringArray attributes;

        for (auto* parameter : processor.getParameters())
            attributes.add (parameter->getName (50).removeCharacters (" ") + "=\"" + value + "\"");

        return attributes.joinIntoString (" ");
    }

    juce::File folder;
};
} // namespace

TEST_F (PresetFileTest, SaveThenLoadRestoresEveryParameterExactly)
{
    ZerfalSpheresProcessor source;
    setDistinctValues (source);
    // Loading a preset leaves the target's Bypass at its default of 1. The source must hold the
    // same value, or the comparison of all values would fail on Bypass alone.
    source.bypass->setValueNotifyingHost (1.0f);
    const auto file = folder.getChildFile ("Round Trip.vsp");

    const auto result = source.savePresetFile (file);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    ZerfalSpheresProcessor target;
    target.loadPresetFile (file.getFullPathName());

    EXPECT_EQ (getValues (target), getValues (source));
    EXPECT_EQ (target.getCurrentPresetPath(), file.getFullPathName());
}

TEST_F (PresetFileTest, SavedFileIsTheSettingsElementInJucesDefaultTextFormat)
{
    ZerfalSpheresProcessor processor;
    // A path and a lock are set so that their absence from the file means something. With both at
    // their defaults the checks below would prove less.
    processor.setCurrentPresetPath ("/somewhere/else.vsp");
    processor.setParameterLocks (processor.getLockedParameterNames(), "Mix");
    processor.getLockedParameterNames() = { "Mix" };
    const auto file = folder.getChildFile ("Format.vsp");
    ASSERT_TRUE (processor.savePresetFile (file).wasOk());

    const auto bytes = juce::String (readBytes (file));
    ASSERT_TRUE (bytes.startsWith (declaration + "<ZerfalSpheres_SETTINGS Spheres=\"0.4444444477558136\" FilterCutoff=\"0.5"));
    EXPECT_TRUE (bytes.endsWith (" Version=\"1.1.1\"/>\r\n"));
    EXPECT_FALSE (bytes.contains ("Preset=")) << "the preset path belongs to the host state only";
    EXPECT_FALSE (bytes.contains ("ParameterLock"));
    // Once the CR LF pairs are removed, a remaining line feed would be one without its carriage
    // return.
    EXPECT_EQ (bytes.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends in CR LF";

    // Lines wrap once their attributes pass 60 characters; continuation lines
    // line up after the tag name.
    juce::StringArray lines;
    // The final line end is cut off first, so that no empty line follows the last one. Splitting
    // at the line feed leaves the carriage returns, which the loop trims.
    lines.addTokens (bytes.upToLastOccurrenceOf ("\r\n", false, false), "\n", "");
    ASSERT_GT (lines.size(), 3);
    // As wide as "<ZerfalSpheres_SETTINGS", 23 characters.
    const auto indent = juce::String::repeatedString (" ", (int) std::strlen ("<ZerfalSpheres_SETTINGS"));

    // The element starts at index 2, as the two lines before it belong to the declaration.
    for (int index = 2; index < lines.size(); ++index)
    {
        auto line = lines[index].trimCharactersAtEnd ("\r");
        SCOPED_TRACE (line.toStdString());

        if (index > 2)
        {
            // Attributes are written with a space in front, so a continuation line has the 23
            // spaces of the indent, one more, and then the name.
            EXPECT_TRUE (line.startsWith (indent + " ") && line[indent.length() + 1] != ' ');
        }

        // Everything up to the last attribute of a line is at most 60 characters.
        const auto body = line.substring (index == 2 ? (int) std::strlen ("<ZerfalSpheres_SETTINGS") : indent.length());
        // The position of the last space equals the length of everything before the last
        // attribute. If that were above 60, the line should have been wrapped earlier.
        const auto lastAttribute = body.lastIndexOf (" ");
        EXPECT_LE (lastAttribute, 60);

        // A line is broken only after it has passed 60 characters. The last line is exempt,
        // because it ends where the attributes run out.
        if (index + 1 < lines.size())
        {
            EXPECT_GT (body.length(), 60);
        }
    }

    auto element = juce::XmlDocument::parse (bytes);
    ASSERT_NE (element, nullptr);
    // 18 parameters and Version; the host state adds two more.
    ASSERT_EQ (element->getNumAttributes(), 19);

    // Attributes follow the order of getParameters(), the same order the host state uses.
    for (int index = 0; index < 18; ++index)
        EXPECT_EQ (element->getAttributeName (index), processor.getParameters()[index]->getName (50).removeCharacters (" "));

    EXPECT_EQ (element->getAttributeName (18), "Version");
}

// Three levels are missing here, so creating just the direct parent would not be enough.
TEST_F (PresetFileTest, SavingIntoAMissingFolderCreatesIt)
{
    ZerfalSpheresProcessor processor;
    const auto file = folder.getChildFile ("User/Deep/Nested/New.vsp");

    EXPECT_TRUE (processor.savePresetFile (file).wasOk());
    EXPECT_TRUE (file.existsAsFile());
}

// Two ways to fail that need no special rights: a parent that is a plain file, and a target that
// is itself a folder.
TEST_F (PresetFileTest, SaveThatCannotWriteReturnsTheFixedMessage)
{
    ZerfalSpheresProcessor processor;
    writeBytes (folder.getChildFile ("NotAFolder"), "plain file");

    const juce::File targets[] = {
        folder.getChildFile ("NotAFolder/Preset.vsp"),
        folder.getChildFile ("IsAFolder.vsp"),
    };
    // The file inside makes the target a folder and shows afterwards whether the failed save
    // touched its content.
    writeBytes (targets[1].getChildFile ("inside"), "a folder with content");

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.getFullPathName().toStdString());
        const auto result = processor.savePresetFile (target);
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "The preset was not saved");
        EXPECT_EQ (result.getErrorMessage().length(), 24);
    }

    EXPECT_EQ (readBytes (folder.getChildFile ("NotAFolder")), "plain file");
    EXPECT_EQ (readBytes (targets[1].getChildFile ("inside")), "a folder with content");
}

TEST_F (PresetFileTest, FailedWriteOverAnEarlierPresetIsReportedAsAFailure)
{
    // Under a limit of no bytes at all the write fails at once, while the
    // earlier preset stays in place and would still pass the check of the
    // written file.
    ZerfalSpheresProcessor processor;
    const auto file = folder.getChildFile ("Earlier.vsp");
    // The earlier file is a complete preset. A save that looked only at whether a valid file is in
    // place afterwards would report success.
    const auto earlier = makePresetText ("ZerfalSpheres_SETTINGS", "Mix=\"0.25\"");
    {
        // Written before the limit applies, and the block closes the stream so that all bytes are
        // on disk.
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        stream.write (earlier.data(), earlier.size());
    }

    // juce::Result cannot be default constructed, so it starts as ok and takes the real result
    // inside the limited block.
    juce::Result result = juce::Result::ok();
    {
        // Held in a block of its own, so that the checks which follow run without the limit.
        const test::FileSizeLimit limit (0);
        ASSERT_TRUE (limit.isApplied());
        result = processor.savePresetFile (file);
    }

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "The preset was not saved");
    EXPECT_EQ (readBytes (file), earlier);
}

TEST_F (PresetFileTest, SaveCutShortByAFileSizeLimitKeepsThePresetItWouldReplace)
{
    ZerfalSpheresProcessor processor;
    setDistinctValues (processor);
    const auto existing = folder.getChildFile ("Existing.vsp");
    ASSERT_TRUE (processor.savePresetFile (existing).wasOk());
    const auto before = readBytes (existing);
    // The file has to be clearly larger than the limit of 300 bytes used below, so that the write
    // breaks off part way and not before or after.
    ASSERT_GT (before.size(), 400u);
    // The listing is recursive and includes folders, so a leftover anywhere below would be found.
    const auto listingBefore = folder.findChildFiles (juce::File::findFilesAndDirectories, true);

    // Changes what would be saved. Without it, a save that did replace the file would produce the
    // same bytes and go unnoticed.
    processor.mix->setValueNotifyingHost (0.125f);
    // The second target does not exist yet, so a failed save must not leave a shortened file under
    // its name either.
    const juce::File targets[] = { existing, folder.getChildFile ("New.vsp") };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.getFileName().toStdString());
        juce::Result result = juce::Result::ok();
        {
            const test::FileSizeLimit limit (300);
            ASSERT_TRUE (limit.isApplied());
            result = processor.savePresetFile (target);
        }

        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "The preset was not saved");
        EXPECT_EQ (readBytes (existing), before) << "byte for byte";
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true), listingBefore)
            << "no new, partial or temporary file is left";
    }

    // Without the limit the same save goes through, over the old file.
    ASSERT_TRUE (processor.savePresetFile (existing).wasOk());
    // The new Mix value proves that the last save replaced the old content and did not merely
    // report success.
    ZerfalSpheresProcessor loaded;
    loaded.loadPresetFile (existing.getFullPathName());
    EXPECT_FLOAT_EQ (loaded.mix->getValue(), 0.125f);
}

TEST_F (PresetFileTest, PresetsWhoseNamesAreNotUtf8SaveAndLoadUnderTheirOwnBytes)
{
    ZerfalSpheresProcessor source;
    setDistinctValues (source);
    source.bypass->setValueNotifyingHost (1.0f); // a preset never sets it

    // None of these paths is valid UTF-8: 0xe9 lacks the bytes that should follow it, and 0xff
    // cannot occur at all. The bytes stand in a file name, in a folder name and in both.
    for (const std::string relative : { "caf\xe9.vsp", "Dir\xe9/inner.vsp", "\xff/\xf0.vsp" })
    {
        SCOPED_TRACE (relative);
        const auto rawPath = folder.getFullPathName().toStdString() + "/" + relative;
        // Built from a pair of pointers, so that the string takes in the bytes up to the given
        // end.
        const auto path = juce::String (juce::CharPointer_UTF8 (rawPath.data()), juce::CharPointer_UTF8 (rawPath.data() + rawPath.size()));

        ASSERT_TRUE (source.savePresetFile (juce::File (path)).wasOk());
        // Asks the file system with the raw bytes and not through juce::File, which could make the
        // same conversion mistake when writing and when looking.
        EXPECT_TRUE (std::filesystem::is_regular_file (rawPath)) << "written under the name's own bytes";

        ZerfalSpheresProcessor target;
        target.loadPresetFile (path);
        EXPECT_EQ (getValues (target), getValues (source));
    }
}

TEST_F (PresetFileTest, LockedParametersAndBypassKeepTheirValuesOnLoad)
{
    ZerfalSpheresProcessor source;
    setDistinctValues (source);
    source.bypass->setValueNotifyingHost (1.0f);
    const auto file = folder.getChildFile ("Locked.vsp");
    ASSERT_TRUE (source.savePresetFile (file).wasOk());

    ZerfalSpheresProcessor target;
    // Filter Q and Bypass are given values other than those in the file, so that overwriting
    // either would show.
    target.filterQ->setValueNotifyingHost (0.9f);
    target.bypass->setValueNotifyingHost (0.0f);
    target.setParameterLocks ({ "Filter Q" }, "Filter Q");
    // Read back and not assumed to be 0.9, so the later comparison can be exact.
    const auto lockedBefore = target.filterQ->getValue();

    target.loadPresetFile (file.getFullPathName());

    EXPECT_EQ (target.filterQ->getValue(), lockedBefore);
    EXPECT_EQ (target.bypass->getValue(), 0.0f);

    // The locks must not reach any further: all other parameters have to take the value from the
    // file.
    for (int index = 0; index < source.getParameters().size(); ++index)
    {
        auto* parameter = target.getParameters()[index];

        if (parameter != target.filterQ && parameter != target.bypass)
        {
            EXPECT_EQ (parameter->getValue(), source.getParameters()[index]->getValue()) << parameter->getName (100);
        }
    }
}

TEST_F (PresetFileTest, LocksMatchDisplayNamesCaseSensitively)
{
    ZerfalSpheresProcessor processor;
    const auto file = folder.getChildFile ("Half.vsp");
    // Delay Feedback is in none of the lock lists below. It shows that the file was really loaded
    // when the other two keep their values.
    writeBytes (file, makePresetText ("ZerfalSpheres_SETTINGS", "FilterQ=\"0.1\" Mix=\"0.2\" DelayFeedback=\"0.3\""));

    // A lock counts only if it equals the display name. "filter q" differs in case and "FilterQ"
    // is the attribute name, so neither locks anything, and an empty entry does not disturb the
    // one beside it.
    const struct
    {
        juce::StringArray locks;
        bool filterQLocked, mixLocked;
    } cases[] = {
        { { "Filter Q", "Mix" }, true, true },
        { { "filter q" }, false, false },
        { { "FilterQ" }, false, false },
        { { "Mix", "" }, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.locks.joinIntoString ("|").toStdString());
        // The processor is reused, so both values are reset each time. After the load 0.9 means
        // locked, while 0.1 and 0.2 come from the file.
        processor.filterQ->setValueNotifyingHost (0.9f);
        processor.mix->setValueNotifyingHost (0.9f);
        // The joined list is passed back as it was; the names in the first argument are what this
        // test varies.
        processor.setParameterLocks (c.locks, processor.getLockedParameterList());

        processor.loadPresetFile (file.getFullPathName());

        EXPECT_FLOAT_EQ (processor.filterQ->getValue(), c.filterQLocked ? 0.9f : 0.1f);
        EXPECT_FLOAT_EQ (processor.mix->getValue(), c.mixLocked ? 0.9f : 0.2f);
        EXPECT_FLOAT_EQ (processor.delayFeedback->getValue(), 0.3f);
    }
}

TEST_F (PresetFileTest, LocksRestoredFromTheHostStateApplyToPresetLoads)
{
    const auto file = folder.getChildFile ("Every Value.vsp");
    std::vector<float> presetValues;
    {
        ZerfalSpheresProcessor author;
        setDistinctValues (author);
        presetValues = getValues (author);
        ASSERT_TRUE (author.savePresetFile (file).wasOk());
    }

    // What is restored and what takes effect are listed apart. "filter q" comes back as a name but
    // locks nothing, and "a||b" gives three names with an empty one in the middle.
    const struct
    {
        const char* lockAttribute;
        std::vector<std::string> names;
        juce::StringArray lockedOnLoad;
    } cases[] = {
        { "Filter Q|Mix", { "Filter Q", "Mix" }, { "Filter Q", "Mix" } },
        { "filter q", { "filter q" }, {} },
        { "a||b", { "a", "", "b" }, {} },
    };

    ZerfalSpheresProcessor processor;
    const auto defaults = getValues (processor);
    // Taken before any preset is loaded. Each case starts from a copy, which brings the shared
    // processor back to its defaults along with the new locks.
    const auto defaultState = processor.createSettingsXml();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lockAttribute);
        juce::XmlElement state (*defaultState);
        state.setAttribute ("Preset", "/presets/Locked.vsp");
        state.setAttribute ("ParameterLock", c.lockAttribute);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (state, blob);

        // Sets locked parameters as well, so locks left from the case before cannot keep an old
        // preset value.
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        std::vector<std::string> names;

        for (const auto& name : processor.getLockedParameterNames())
            names.push_back (name.toStdString());

        EXPECT_EQ (names, c.names);
        EXPECT_EQ (processor.getLockedParameterList(), c.lockAttribute);
        // Must hold before the preset is loaded, because a kept value is recognised below by being
        // equal to the default.
        ASSERT_EQ (getValues (processor), defaults);

        processor.loadPresetFile (file.getFullPathName());

        for (int index = 0; index < processor.getParameters().size(); ++index)
        {
            const auto name = processor.getParameters()[index]->getName (100);
            SCOPED_TRACE (name.toStdString());
            // If a preset value equalled the default, kept and loaded could not be told apart for
            // that parameter.
            ASSERT_NE (presetValues[(size_t) index], defaults[(size_t) index]) << "the preset has to change every value";

            // Bypass counts as kept in every case, with or without a lock.
            const auto kept = name == "Bypass" || c.lockedOnLoad.contains (name);
            EXPECT_EQ (processor.getParameters()[index]->getValue(), kept ? defaults[(size_t) index] : presetValues[(size_t) index]);
        }
    }
}

TEST_F (PresetFileTest, MissingAttributesTakeTheDefault)
{
    ZerfalSpheresProcessor processor;
    // Moves the values off their defaults first, so that a return to the default differs from
    // leaving a parameter alone.
    setDistinctValues (processor);
    const auto file = folder.getChildFile ("NoMix.vsp");
    writeBytes (file, makePresetText ("ZerfalSpheres_SETTINGS", "FilterCutoff=\"0.25\""));

    processor.loadPresetFile (file.getFullPathName());

    EXPECT_FLOAT_EQ (processor.filterCutoff->getValue(), 0.25f);
    // An attribute that is absent resets its parameter; the value set before the load does not
    // survive.
    EXPECT_EQ (processor.mix->getValue(), 1.0f);
    EXPECT_EQ (processor.spheres->getValue(), 4.0f / 9.0f);
    EXPECT_EQ (processor.delayStereo->getValue(), 0.0f);
    EXPECT_EQ (processor.bypass->getValue(), 0.0f) << "presets never touch Bypass";
}

TEST_F (PresetFileTest, AttributesThatAreNotFiniteNumbersTakeTheDefault)
{
    ZerfalSpheresProcessor processor;
    const auto file = folder.getChildFile ("Odd.vsp");

    // Text that reads as NaN or infinity gives the default of 0.5. That includes 1e999, too large
    // for a double, and 1e39, which fits a double but not a float. Text without a leading number
    // reads as 0, which is finite and therefore used. Finite values are clamped, so 7 becomes 1
    // and -3 becomes 0, and for "0.75garbage" the leading number counts.
    const struct
    {
        const char* text;
        float expected;
    } cases[] = {
        { "nan", 0.5f },
        { "NaN", 0.5f },
        { "inf", 0.5f },
        { "-inf", 0.5f },
        { "1e999", 0.5f },
        { "1e39", 0.5f },
        { "not a number", 0.0f },
        { "7", 1.0f },
        { "-3", 0.0f },
        { "0.75garbage", 0.75f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        writeBytes (file, makePresetText ("ZerfalSpheres_SETTINGS", juce::String ("FilterCutoff=\"") + c.text + "\""));
        // 0.9 is none of the expected results, so a load that did nothing would fail in every
        // case.
        processor.filterCutoff->setValueNotifyingHost (0.9f);

        processor.loadPresetFile (file.getFullPathName());

        EXPECT_FLOAT_EQ (processor.filterCutoff->getValue(), c.expected);
        expectParametersInRange (processor);
    }
}

TEST_F (PresetFileTest, UnmarkedEmptyAndMissingFilesChangeNothingButThePath)
{
    ZerfalSpheresProcessor processor;
    setDistinctValues (processor);
    const auto before = getValues (processor);
    // A valid element that sets all parameters to 0.125. Every case below that contains it would
    // visibly change the values if it were accepted.
    const auto element = makePresetText ("ZerfalSpheres_SETTINGS", allAttributes (processor, "0.125"));
    const auto withoutDeclaration = element.substr (declaration.size());

    // No content means that the file is not created. The 4096 spaces push the declaration just out
    // of the part that is searched, and the last case has two spaces after "<?xml", so the marker
    // does not match.
    const struct
    {
        const char* name;
        std::optional<std::string> content;
    } cases[] = {
        { "missing.vsp", std::nullopt },
        { "empty.vsp", std::string() },
        { "no-declaration.vsp", withoutDeclaration },
        { "declaration-after-4096-bytes.vsp", std::string (4096, ' ') + element },
        { "other-declaration.vsp", "<?xml  version=\"1.0\"?>" + withoutDeclaration },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);

        if (c.content.has_value())
            writeBytes (file, *c.content);

        processor.loadPresetFile (file.getFullPathName());

        EXPECT_EQ (getValues (processor), before);
        // The path is remembered even though nothing was loaded, so callers cannot take it as a
        // sign of success.
        EXPECT_EQ (processor.getCurrentPresetPath(), file.getFullPathName());
    }

    // Paths that name no loadable file: an empty one, a relative one and an existing folder.
    for (const auto& path : { juce::String(), juce::String ("relative/name.vsp"), folder.getFullPathName() })
    {
        processor.loadPresetFile (path);
        EXPECT_EQ (getValues (processor), before) << path;
        EXPECT_EQ (processor.getCurrentPresetPath(), path);
    }
}

TEST_F (PresetFileTest, MarkerWithinTheFirst4096BytesIsEnough)
{
    ZerfalSpheresProcessor processor;
    const auto element = makePresetText ("ZerfalSpheres_SETTINGS", "Mix=\"0.25\"");
    const auto file = folder.getChildFile ("late-marker.vsp");
    // The marker "<?xml ve" is eight characters long. After 4088 spaces it fills bytes 4088 to
    // 4095, the last place where it fits whole.
    writeBytes (file, std::string (4096 - 8, ' ') + element);

    processor.loadPresetFile (file.getFullPathName());

    EXPECT_FLOAT_EQ (processor.mix->getValue(), 0.25f);
}

TEST_F (PresetFileTest, MarkerIsSoughtInTheHexTextOfTheBytes)
{
    // Each byte is written as hex without leading zeros and all are joined, so
    // the bytes 03 0c 3f ... render as the same text as "<?xml ve" does.
    const std::string element = "<ZerfalSpheres_SETTINGS Mix=\"0.25\"/>\r\n";

    // With 03 0c the joined hex reads "3c", like the character "<", while 03 0d reads "3d" and
    // misses. Upper case fails because the letters have other byte values: "x" is 78 and "X" is
    // 58.
    const struct
    {
        const char* name;
        std::string content;
        bool loads;
    } cases[] = {
        { "the declaration", declaration + element, true },
        { "a byte order mark, then the declaration", "\xef\xbb\xbf" + declaration + element, true },
        { "the declaration's bytes anywhere in the first bytes", "<!-- <?xml ve -->\r\n" + element, true },
        // The marker passes, but control bytes are no XML.
        { "control bytes rendering as the marker", "<!-- \x03\x0c?xml ve -->\r\n" + element, false },
        { "control bytes rendering otherwise", "<!-- \x03\x0d?xml ve -->\r\n" + element, false },
        { "the declaration in upper case", "<?XML VERSION=\"1.0\"?>\r\n" + element, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new processor for each case, so Mix starts at its default of 1 and stays there when
        // the file is refused.
        ZerfalSpheresProcessor processor;
        const auto file = folder.getChildFile ("marker.vsp");
        writeBytes (file, c.content);

        processor.loadPresetFile (file.getFullPathName());

        EXPECT_FLOAT_EQ (processor.mix->getValue(), c.loads ? 0.25f : 1.0f);
    }
}

TEST_F (PresetFileTest, TagMatchesIgnoringCaseAndNothingElse)
{
    // The whole tag has to match: an extra part in the middle or one more letter at the end is
    // refused like a foreign name.
    const struct
    {
        const char* tag;
        bool applied;
    } cases[] = {
        { "ZerfalSpheres_SETTINGS", true },
        { "zerfalspheres_settings", true },
        { "ZERFALSPHERES_SETTINGS", true },
        { "OtherProduct_SETTINGS", false },
        { "ZerfalSpheres_GLOBAL_SETTINGS", false },
        { "ZerfalSpheres_SETTINGSX", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        ZerfalSpheresProcessor processor;
        const auto file = folder.getChildFile ("tag.vsp");
        // The second attribute is in the wrong case on purpose. Filter Cutoff has to stay at 0.5
        // whether or not the tag is accepted.
        writeBytes (file, makePresetText (c.tag, "Mix=\"0.25\" filtercutoff=\"0.1\""));

        processor.loadPresetFile (file.getFullPathName());

        EXPECT_FLOAT_EQ (processor.mix->getValue(), c.applied ? 0.25f : 1.0f);
        EXPECT_FLOAT_EQ (processor.filterCutoff->getValue(), 0.5f) << "attribute names match exactly";
    }
}

TEST_F (PresetFileTest, LoadingNeverWritesTheFile)
{
    ZerfalSpheresProcessor processor;
    const auto file = folder.getChildFile ("ReadOnly.vsp");
    // Differs from what our own save would write, in the case of the tag and in the unknown
    // attribute, so writing the file again would change its bytes.
    const auto content = makePresetText ("zerfalspheres_settings", "Mix=\"0.5\" Extra=\"kept\"");
    writeBytes (file, content);
    const auto modified = file.getLastModificationTime();

    processor.loadPresetFile (file.getFullPathName());

    EXPECT_EQ (readBytes (file), content);
    EXPECT_EQ (file.getLastModificationTime(), modified);
}

namespace
{
// A processor looks for Init.vsp while it is constructed, so these tests must put the file in
// place before they create the processor they check.
class InitPresetTest : public PresetFileTest
{
protected:
    juce::File getInitFile() const { return getPresetsFolder().getChildFile ("Init.vsp"); }
};
} // namespace

TEST_F (InitPresetTest, WithoutAnInitPresetTheTableDefaultsApply)
{
    ZerfalSpheresProcessor processor;

    EXPECT_EQ (processor.getCurrentPresetPath(), initialPresetPath);
    EXPECT_EQ (processor.mix->getDefaultValue(), 1.0f);
    EXPECT_EQ (processor.spheres->getValue(), 4.0f / 9.0f);
    EXPECT_EQ (processor.delayStereo->getValue(), 0.0f);
}

TEST_F (InitPresetTest, InitPresetSetsTheValuesAndBecomesTheDefault)
{
    // The author is created while no Init.vsp exists and is gone before the processor under test
    // is built.
    std::vector<float> expected;
    {
        ZerfalSpheresProcessor author;
        setDistinctValues (author);
        expected = getValues (author);
        ASSERT_TRUE (author.savePresetFile (getInitFile()).wasOk());
    }

    ZerfalSpheresProcessor processor;
    EXPECT_EQ (processor.getCurrentPresetPath(), getInitFile().getFullPathName());

    for (int index = 0; index < processor.getParameters().size(); ++index)
    {
        auto* parameter = processor.getParameters()[index];
        SCOPED_TRACE (parameter->getName (100).toStdString());

        // The file does contain the author's Bypass, yet both its value and its default stay at 1.
        if (parameter == processor.bypass)
        {
            EXPECT_EQ (parameter->getValue(), 1.0f) << "presets never touch Bypass";
            EXPECT_EQ (parameter->getDefaultValue(), 1.0f);
        }
        else
        {
            EXPECT_EQ (parameter->getValue(), expected[(size_t) index]);
            // The default moves together with the value, so a later reset goes to the Init preset
            // and not to the built-in table.
            EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected[(size_t) index]);
        }
    }

    // This member holds the default in the parameter's own range; 7 lies outside the normalised 0
    // to 1 that getDefaultValue() returns.
    EXPECT_FLOAT_EQ (processor.spheres->defaultValue, 7.0f);
}

TEST_F (InitPresetTest, MissingAttributesThenTakeTheInitPresetsValue)
{
    // Both values differ from the table defaults, which are 1 for Mix and 0 for Delay Stereo, so
    // the checks can tell the two sources of defaults apart.
    writeBytes (getInitFile(), makePresetText ("ZerfalSpheres_SETTINGS", "Mix=\"0.25\" DelayStereo=\"1\""));
    ZerfalSpheresProcessor processor;
    ASSERT_FLOAT_EQ (processor.mix->getValue(), 0.25f);

    const auto file = folder.getChildFile ("NoMix.vsp");
    writeBytes (file, makePresetText ("ZerfalSpheres_SETTINGS", "FilterCutoff=\"0.25\""));
    // Moved away from the Init values as well. After the load, 0.25 and 1 can only come from the
    // Init preset, since the loaded file has neither attribute.
    processor.mix->setValueNotifyingHost (0.8f);
    processor.delayStereo->setValueNotifyingHost (0.0f);

    processor.loadPresetFile (file.getFullPathName());

    EXPECT_FLOAT_EQ (processor.mix->getValue(), 0.25f);
    EXPECT_EQ (processor.delayStereo->getValue(), 1.0f);
}

TEST_F (InitPresetTest, AFolderNamedLikeTheInitPresetIsRememberedButNotLoaded)
{
    // Collected before the folder exists, so these are the values of a processor that found
    // nothing under that name.
    std::vector<float> tableValues, tableDefaults;
    {
        ZerfalSpheresProcessor reference;
        tableValues = getValues (reference);

        for (auto* parameter : reference.getParameters())
            tableDefaults.push_back (parameter->getDefaultValue());
    }

    // An existing folder is enough for the path to be taken over, so the path alone does not prove
    // that an Init preset was applied.
    ASSERT_TRUE (getInitFile().createDirectory());

    ZerfalSpheresProcessor processor;

    EXPECT_EQ (processor.getCurrentPresetPath(), getInitFile().getFullPathName());
    EXPECT_EQ (getValues (processor), tableValues);

    for (int index = 0; index < processor.getParameters().size(); ++index)
        EXPECT_FLOAT_EQ (processor.getParameters()[index]->getDefaultValue(), tableDefaults[(size_t) index]) << index;

    // Constructing the processor must not remove the folder or put a file in its place.
    EXPECT_TRUE (getInitFile().isDirectory());
}

TEST_F (InitPresetTest, UnmarkedInitPresetLeavesTheTableDefaults)
{
    // The element is valid but has no declaration, so it fails the marker check that other presets
    // go through too. Mix stays at 1, both as value and as default, while the path still names the
    // file.
    writeBytes (getInitFile(), "<ZerfalSpheres_SETTINGS Mix=\"0.25\"/>");

    ZerfalSpheresProcessor processor;

    EXPECT_EQ (processor.getCurrentPresetPath(), getInitFile().getFullPathName());
    EXPECT_EQ (processor.mix->getValue(), 1.0f);
    EXPECT_EQ (processor.mix->getDefaultValue(), 1.0f);
}
