// The settings store on real files in this process's private settings base.

#include "engine/settings/SettingsStore.h"
#include "tests/settings/SettingsTestSupport.h"

#include <unistd.h>

using namespace settingsTest;

namespace
{
// Test order does not matter as long as SetUp leaves the settings base empty; the first test
// asserts that the root folder is absent. There is no TearDown, so what a test writes stays on
// disk until the next SetUp.
class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { test::clearSettingsBase(); }

    /** The attribute names of a file's root element, in file order. */
    static juce::StringArray getAttributeNames (const juce::File& file)
    {
        juce::StringArray names;

        // A missing or malformed file parses to null and gives an empty list, so the caller's
        // comparison fails instead of crashing.
        if (auto element = juce::XmlDocument::parse (file))
            for (int index = 0; index < element->getNumAttributes(); ++index)
                names.add (element->getAttributeName (index));

        return names;
    }
};
} // namespace

TEST_F (SettingsStoreTest, FirstSharedLoadOnACleanMachineCreatesRootSettingsFolderAndAnEmptyFile)
{
    // The store has to make the folders itself; a leftover root would let the folder checks below
    // pass for nothing.
    ASSERT_FALSE (getRoot().exists());

    SettingsStore store;
    auto* document = store.loadShared();

    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "VELTRASOND_GLOBAL_SETTINGS");
    EXPECT_EQ (document->getNumAttributes(), 0);
    EXPECT_TRUE (getSettingsFolder().isDirectory());
    ASSERT_TRUE (getSharedSettingsFile().existsAsFile());
    // Loading only puts a zero-byte file in place. The root tag checked above exists in memory
    // alone until a save writes it.
    EXPECT_EQ (getSharedSettingsFile().getSize(), 0);

    // One default is true and the other false, so a getter that returned a fixed answer could not
    // satisfy both.
    EXPECT_TRUE (store.getSharedBool ("VS-pn1", true));
    EXPECT_FALSE (store.getSharedBool ("VS-LHMouse", false));
    EXPECT_EQ (store.getSharedString ("VS-Name", "none"), "none");

    store.setSharedInt ("VS-pn1", 0);
    store.setSharedInt ("VS-LHMouse", 1);
    store.setSharedString ("VS-AccelerateGUI", "1");
    store.saveShared();

    // With nothing read from disk the attributes keep the order of the setter calls, not name
    // order. An int 1 and the string "1" end up as the same text.
    EXPECT_EQ (readBytes (getSharedSettingsFile()),
               declaration + "<VELTRASOND_GLOBAL_SETTINGS VS-pn1=\"0\" VS-LHMouse=\"1\" VS-AccelerateGUI=\"1\"/>\r\n");
}

TEST_F (SettingsStoreTest, FirstProductLoadCreatesAnEmptyProductFile)
{
    SettingsStore store;
    auto* document = store.loadProduct();

    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "ZerfalSpheres_GLOBAL_SETTINGS");
    ASSERT_TRUE (getProductSettingsFile().existsAsFile());
    EXPECT_EQ (getProductSettingsFile().getSize(), 0);
    // An empty file holds no WindowSize, so the caller's default must come back unchanged.
    EXPECT_EQ (store.getProductDouble ("WindowSize", 1.25), 1.25);
}

TEST_F (SettingsStoreTest, NamesAndFoldersSitUnderTheMakersFolder)
{
    SettingsStore store;
    EXPECT_EQ (store.productName, "ZerfalSpheres");
    EXPECT_EQ (store.makerName, "Veltrasond");

    const struct
    {
        juce::File folder;
        juce::String relativePath;
    } folders[] = {
        { store.getRootFolder(), "Veltrasond" },
        { store.getSettingsFolder(), "Veltrasond/Settings" },
        { store.getTempFolder(), "Veltrasond/Temp" },
        { store.getNewsFolder(), "Veltrasond/Temp/News" },
        { store.getPresetsFolder(), "Veltrasond/Presets/ZerfalSpheres" },
    };

    for (const auto& entry : folders)
    {
        EXPECT_EQ (entry.folder, test::getSettingsBase().getChildFile (entry.relativePath));
        // No load or save has run here, so the folders must exist merely from building the store
        // and asking for their paths.
        EXPECT_TRUE (entry.folder.isDirectory()) << entry.relativePath;
    }

    EXPECT_EQ (store.getSharedFilePath(), getSharedSettingsFile().getFullPathName());
    EXPECT_EQ (store.getProductFilePath(), getProductSettingsFile().getFullPathName());
    EXPECT_EQ (store.getNewsFilePath(), getRoot().getChildFile ("Temp/News/ZerfalSpheres.vsn").getFullPathName());
    // Asking for the news path creates its folder but must not create the file.
    EXPECT_FALSE (juce::File (store.getNewsFilePath()).exists());
}

TEST_F (SettingsStoreTest, ProductFileIsWrittenInJucesDefaultTextFormat)
{
    SettingsStore store;
    // No load comes first: the setters have to work on a store that was just built.
    store.setProductDouble ("WindowSize", 1.0);
    store.setProductInt ("ClearStart", 1);
    store.setProductInt ("ClearReset", 0);
    store.setProductInt ("ClearBypass", 0);
    store.setProductInt ("SoftClip", 0);
    store.setProductInt ("HardClip", 1);
    // The casts matter: 0.05f widened to double is written as 0.05000000074505806, whereas the
    // double 0.05 would give a shorter text.
    store.setProductDouble ("Brightness", (double) 0.05f);
    store.setProductDouble ("Contrast", (double) -0.3f);
    // Counting each leading space, the first four attributes take 17 + 15 + 15 + 16 = 63
    // characters, so SoftClip starts a new line. There the first three take 13 + 13 + 33 = 59,
    // indent not counted, which is not past 60, so Contrast stays on that line however long it
    // gets.
    ASSERT_TRUE (store.saveProduct());

    // Once a line's attributes pass 60 characters the next one wraps, lined up after the tag.
    EXPECT_EQ (readBytes (getProductSettingsFile()),
               declaration
                   + "<ZerfalSpheres_GLOBAL_SETTINGS WindowSize=\"1.0\" ClearStart=\"1\" ClearReset=\"0\" ClearBypass=\"0\"\r\n"
                     "                               SoftClip=\"0\" HardClip=\"1\" Brightness=\"0.05000000074505806\" Contrast=\"-0.300000011920929\"/>\r\n");
}

TEST_F (SettingsStoreTest, ReloadOrdersAttributesByNameIgnoringCase)
{
    // Lower-case contrast and brightness are mixed in on purpose: a case-sensitive sort would put
    // them after WindowSize.
    writeBytes (getProductSettingsFile(),
                "<ZerfalSpheres_GLOBAL_SETTINGS WindowSize=\"1.5\" SoftClip=\"0\" contrast=\"0.1\" HardClip=\"1\""
                " ClearStart=\"1\" ClearReset=\"0\" brightness=\"0.2\" ClearBypass=\"1\"/>");
    writeBytes (getSharedSettingsFile(), "<VELTRASOND_GLOBAL_SETTINGS VS-pn1=\"1\" VS-LHMouse=\"0\" VS-AccelerateGUI=\"1\"/>");

    SettingsStore store;
    store.loadProduct();
    // Zeta is set before Alpha so that the order of setting differs from name order; the load
    // sorts, the setters only append.
    store.setProductInt ("Zeta", 3);
    store.setProductInt ("Alpha", 4);
    ASSERT_TRUE (store.saveProduct());
    // The shared file gets no setter call at all, which shows that a load and a save alone are
    // enough to reorder it.
    store.loadShared();
    store.saveShared();

    // Keys that were not in the file follow in the order in which they were set.
    EXPECT_EQ (getAttributeNames (getProductSettingsFile()),
               juce::StringArray ({ "brightness", "ClearBypass", "ClearReset", "ClearStart", "contrast", "HardClip", "SoftClip", "WindowSize", "Zeta", "Alpha" }));
    EXPECT_EQ (getAttributeNames (getSharedSettingsFile()), juce::StringArray ({ "VS-AccelerateGUI", "VS-LHMouse", "VS-pn1" }));

    // Checks that sorting moved each value along with its name.
    auto reread = juce::XmlDocument::parse (getProductSettingsFile());
    ASSERT_NE (reread, nullptr);
    EXPECT_EQ (reread->getStringAttribute ("WindowSize"), "1.5");
    EXPECT_EQ (reread->getStringAttribute ("brightness"), "0.2");
}

TEST_F (SettingsStoreTest, SettersReplaceInPlaceAndAppendNewKeys)
{
    writeBytes (getProductSettingsFile(), "<ZerfalSpheres_GLOBAL_SETTINGS B=\"1\" A=\"2\" C=\"3\"/>");

    SettingsStore store;
    store.loadProduct();
    // B was read from the file and keeps its sorted place between A and C. Aa is new and goes to
    // the end, although by name it would belong between A and B.
    store.setProductInt ("B", 9);
    store.setProductInt ("Aa", 5);
    ASSERT_TRUE (store.saveProduct());

    EXPECT_EQ (readBytes (getProductSettingsFile()), declaration + "<ZerfalSpheres_GLOBAL_SETTINGS A=\"2\" B=\"9\" C=\"3\" Aa=\"5\"/>\r\n");
}

TEST_F (SettingsStoreTest, SortedCopyKeepsTheFirstValueOfARepeatedNameAndDropsChildren)
{
    // The name b appears twice. JUCE's setAttribute overwrites an existing value, so copying the
    // attributes one after another would end with b at 3; the copy has to skip the repeat and keep
    // 1.
    auto element = juce::XmlDocument::parse ("<Tag b=\"1\" a=\"2\" b=\"3\"><Child x=\"1\"/>text</Tag>");
    ASSERT_NE (element, nullptr);

    const auto copy = SettingsStore::sortedAttributesCopy (*element);

    EXPECT_EQ (copy->getTagName(), "Tag");
    ASSERT_EQ (copy->getNumAttributes(), 2);
    EXPECT_EQ (copy->getAttributeName (0), "a");
    EXPECT_EQ (copy->getAttributeName (1), "b");
    EXPECT_EQ (copy->getStringAttribute ("b"), "1");
    EXPECT_EQ (copy->getNumChildElements(), 0);
}

TEST_F (SettingsStoreTest, ChildElementsAndTextAreDroppedAndRemovedByTheNextSave)
{
    const std::string original = "<ZerfalSpheres_GLOBAL_SETTINGS HardClip=\"0\"><Window Size=\"2\"/>some text</ZerfalSpheres_GLOBAL_SETTINGS>";
    writeBytes (getProductSettingsFile(), original);

    SettingsStore store;
    auto* document = store.loadProduct();

    EXPECT_EQ (document->getNumChildElements(), 0);
    EXPECT_FALSE (store.getProductBool ("HardClip", true));
    // The child and the text are gone from the document in memory, but loading must leave the
    // file's bytes alone.
    EXPECT_EQ (readBytes (getProductSettingsFile()), original);

    // No setter ran since the load, and the save must still write the file.
    ASSERT_TRUE (store.saveProduct());
    EXPECT_EQ (readBytes (getProductSettingsFile()), declaration + "<ZerfalSpheres_GLOBAL_SETTINGS HardClip=\"0\"/>\r\n");
}

TEST_F (SettingsStoreTest, TextThatIsNotXmlReadsAsEmptyAndIsReplacedOnlyBySave)
{
    writeBytes (getProductSettingsFile(), "WindowSize=2");

    SettingsStore store;
    auto* document = store.loadProduct();

    EXPECT_EQ (document->getTagName(), "ZerfalSpheres_GLOBAL_SETTINGS");
    EXPECT_EQ (document->getNumAttributes(), 0);
    EXPECT_EQ (store.getProductDouble ("WindowSize", 1.0), 1.0);
    // Unreadable content survives loading and reading, so the user's text is lost only when
    // something is saved.
    EXPECT_EQ (readBytes (getProductSettingsFile()), "WindowSize=2");

    // A document without attributes is still written, as a self-closing root element.
    ASSERT_TRUE (store.saveProduct());
    EXPECT_EQ (readBytes (getProductSettingsFile()), declaration + "<ZerfalSpheres_GLOBAL_SETTINGS/>\r\n");
}

TEST_F (SettingsStoreTest, ForeignRootTagIsUsedAndWrittenBack)
{
    writeBytes (getProductSettingsFile(), "<OTHER_SETTINGS WindowSize=\"1.5\"/>");

    SettingsStore store;
    // The getter is the first call on this store and has to load the file itself; 1.5 instead of
    // the default 1.0 proves that it did.
    EXPECT_EQ (store.getProductDouble ("WindowSize", 1.0), 1.5);
    // The new key is added under the tag found in the file, so the save must not switch back to
    // the product's usual tag.
    store.setProductInt ("HardClip", 0);
    ASSERT_TRUE (store.saveProduct());

    EXPECT_EQ (readBytes (getProductSettingsFile()), declaration + "<OTHER_SETTINGS WindowSize=\"1.5\" HardClip=\"0\"/>\r\n");
}

TEST_F (SettingsStoreTest, OnOffTextsReadLikeJuceBoolAttributes)
{
    // JUCE decides by the first character after any leading white space: 1, t, T, y or Y means on.
    // Hence "12" is on, while "on" and "-1" are off.
    const struct
    {
        const char* text;
        bool on;
    } cases[] = {
        { "1", true },
        { "true", true },
        { "yes", true },
        { "Yes", true },
        { "T", true },
        { "  y", true },
        { "12", true },
        { "0", false },
        { "false", false },
        { "no", false },
        { "", false },
        { "on", false },
        { "-1", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        writeBytes (getSharedSettingsFile(), "<VELTRASOND_GLOBAL_SETTINGS VS-pn1=\"" + std::string (c.text) + "\"/>");

        // Each case needs a new store, because a getter loads only once and a reused store would
        // keep answering from the first file.
        SettingsStore store;
        // The default is the opposite of the expected answer, so falling back to it cannot pass.
        EXPECT_EQ (store.getSharedBool ("VS-pn1", ! c.on), c.on);
        EXPECT_EQ (store.getSharedBool ("VS-Absent", true), true);
        // In the rows that are on, a match ignoring case would return true here instead of the
        // default.
        EXPECT_EQ (store.getSharedBool ("vs-pn1", false), false) << "keys match case-sensitively";
    }
}

TEST_F (SettingsStoreTest, EachStoreKeepsItsCopyAndTheLastWriterWins)
{
    SettingsStore first, second;
    first.loadProduct();
    first.setProductInt ("HardClip", 1);
    ASSERT_TRUE (first.saveProduct());

    second.loadProduct();
    // This store loaded HardClip as 1 and turns it off, so from here on the two copies disagree.
    second.setProductInt ("HardClip", 0);
    second.setProductInt ("SoftClip", 1);
    ASSERT_TRUE (second.saveProduct());

    // The first store never reloaded: it still sees its own values.
    EXPECT_TRUE (first.getProductBool ("HardClip", false));
    EXPECT_FALSE (first.getProductBool ("SoftClip", false));

    first.setProductInt ("ClearStart", 1);
    ASSERT_TRUE (first.saveProduct());
    // A save writes the store's whole copy and merges nothing: HardClip goes back to 1 and the
    // SoftClip that the second store saved disappears.
    EXPECT_EQ (readBytes (getProductSettingsFile()), declaration + "<ZerfalSpheres_GLOBAL_SETTINGS HardClip=\"1\" ClearStart=\"1\"/>\r\n");

    // A lazy getter loads only once; an explicit load re-reads.
    EXPECT_TRUE (second.getProductBool ("SoftClip", false));
    second.loadProduct();
    EXPECT_FALSE (second.getProductBool ("SoftClip", false));
}

TEST_F (SettingsStoreTest, SaveReplacesTheFileInsteadOfRewritingIt)
{
    SettingsStore store;
    store.setProductInt ("HardClip", 1);
    ASSERT_TRUE (store.saveProduct());
    const auto before = readBytes (getProductSettingsFile());

    // A reader holding the old file (here: a second link to it) keeps seeing it whole.
    const auto oldLink = getSettingsFolder().getChildFile ("held-by-reader");
    // A hard link is a second name for the same file data. Writing in place would change what both
    // names show; putting a new file under the old name leaves the link on the old data. Hard
    // links need a common file system, hence the same folder.
    ASSERT_EQ (link (getProductSettingsFile().getFullPathName().toRawUTF8(), oldLink.getFullPathName().toRawUTF8()), 0);

    store.setProductInt ("HardClip", 0);
    ASSERT_TRUE (store.saveProduct());

    EXPECT_EQ (readBytes (oldLink), before);
    EXPECT_EQ (readBytes (getProductSettingsFile()), declaration + "<ZerfalSpheres_GLOBAL_SETTINGS HardClip=\"0\"/>\r\n");
    // The link has to go before the count below, or it would be a third entry.
    oldLink.deleteFile();

    // Nothing but the two settings files is left in the folder.
    store.saveShared();
    EXPECT_EQ (getSettingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (SettingsStoreTest, SettingsFolderThatCannotBeMadeGivesDefaultsAndAFailedSave)
{
    // A plain file at this path blocks the folder even for a user whom permission bits would not
    // stop.
    writeBytes (getSettingsFolder(), "a file where the folder should be");

    SettingsStore store;
    auto* document = store.loadProduct();

    EXPECT_EQ (document->getTagName(), "ZerfalSpheres_GLOBAL_SETTINGS");
    EXPECT_TRUE (store.getProductBool ("HardClip", true));
    store.setProductInt ("HardClip", 0);
    EXPECT_FALSE (store.saveProduct());
    // The default is true, so false can only come from the value set before the failed save.
    EXPECT_FALSE (store.getProductBool ("HardClip", true)) << "the cached document keeps the new value";
    store.saveShared();
    EXPECT_EQ (readBytes (getSettingsFolder()), "a file where the folder should be");
}

TEST_F (SettingsStoreTest, RootFolderThatIsASymbolicLinkIsFollowed)
{
    const auto target = test::getSettingsBase().getChildFile ("Elsewhere");
    ASSERT_TRUE (target.createDirectory());
    ASSERT_TRUE (target.createSymbolicLink (getRoot(), false));

    SettingsStore store;
    // The store reports the link's target, not the path of the link.
    EXPECT_EQ (store.getRootFolder(), target);
    EXPECT_EQ (store.getSettingsFolder(), target.getChildFile ("Settings"));
    store.setProductInt ("HardClip", 0);
    ASSERT_TRUE (store.saveProduct());

    EXPECT_TRUE (target.getChildFile ("Settings/ZerfalSpheres.vss").existsAsFile());
    // Saving must write through the link and not put a real folder in its place.
    EXPECT_TRUE (getRoot().isSymbolicLink());
}

TEST_F (SettingsStoreTest, RelativeSymbolicLinkIsFollowedFromWhereItLies)
{
    ASSERT_TRUE (test::getSettingsBase().getChildFile ("Real").createDirectory());
    // The raw call stores the bare name "Real". It has to be resolved against the folder that
    // holds the link, not against the working directory of the process.
    ASSERT_EQ (symlink ("Real", getRoot().getFullPathName().toRawUTF8()), 0);

    SettingsStore store;
    EXPECT_EQ (store.getPresetsFolder(), test::getSettingsBase().getChildFile ("Real/Presets/ZerfalSpheres"));
    EXPECT_TRUE (store.getPresetsFolder().isDirectory());
}

TEST_F (SettingsStoreTest, BaseFolderThatIsASymbolicLinkIsFollowed)
{
    const auto realBase = test::getSettingsBase().getChildFile ("RealBase");
    const auto linkedBase = test::getSettingsBase().getChildFile ("LinkedBase");
    ASSERT_TRUE (realBase.createDirectory());
    ASSERT_TRUE (realBase.createSymbolicLink (linkedBase, false));
    // The override must be set before the store is built and stay set while it is used. The
    // trailing slash must not show up in the paths the store reports.
    const ScopedEnvironment base ("VELTRASOND_SETTINGS_BASE", linkedBase.getFullPathName() + "/");

    SettingsStore store;
    store.setSharedInt ("VS-pn1", 0);
    store.saveShared();

    EXPECT_TRUE (realBase.getChildFile ("Veltrasond/Settings/Veltrasond.vss").existsAsFile());
    // Unlike a linked root folder, a linked base keeps its own name in reported paths, while the
    // file itself lands in the real folder.
    EXPECT_EQ (juce::File (store.getSharedFilePath()), linkedBase.getChildFile ("Veltrasond/Settings/Veltrasond.vss"));
}

TEST_F (SettingsStoreTest, WithoutAnOverrideTheBaseIsTheXdgDataFolder)
{
    // This folder is only named, not created, so the store must also make the missing parent of
    // its root.
    const auto dataHome = test::getSettingsBase().getChildFile ("xdg-data");
    const ScopedEnvironment noOverride ("VELTRASOND_SETTINGS_BASE", {});
    const ScopedEnvironment xdg ("XDG_DATA_HOME", dataHome.getFullPathName());

    SettingsStore store;
    EXPECT_EQ (store.getRootFolder(), dataHome.getChildFile ("Veltrasond"));
    EXPECT_TRUE (dataHome.getChildFile ("Veltrasond").isDirectory());
}
