// Every document the product writes reads back with every value intact,
// whatever text a user, a host or a file system puts into it: each text
// through the product's own writers, then its reader.

#include "engine/settings/SettingsStore.h"
#include "engine/settings/Utf8.h"
#include "tests/settings/SettingsTestSupport.h"

#include <sys/stat.h>

#include <cstdio>

using namespace settingsTest;

namespace
{
class DocumentRoundTrip : public testing::TestWithParam<UnusualText>
{
protected:
    void SetUp() override { test::clearSettingsBase(); }

    juce::String text() const { return stringOfBytes (GetParam().bytes); }
};

std::vector<std::string> namesAsBytes (const juce::StringArray& names)
{
    std::vector<std::string> bytes;

    for (const auto& name : names)
        bytes.push_back (bytesOf (name));

    return bytes;
}

/** Where an unpacked archive puts a preset of that name: the file of the
    plain preset moved by the file system's own calls, the name's bytes as
    they are, split into folders where it is longer than a file name may be. */
std::string unpackAs (const juce::File& plainPreset, const std::string& name)
{
    constexpr size_t longestComponent = 200;
    auto path = plainPreset.getParentDirectory().getFullPathName().toStdString();
    size_t start = 0;

    for (; name.size() - start > longestComponent; start += longestComponent)
    {
        path += "/" + name.substr (start, longestComponent);
        EXPECT_EQ (::mkdir (path.c_str(), 0700), 0) << path;
    }

    path += "/" + name.substr (start) + ".vsp";
    EXPECT_EQ (std::rename (plainPreset.getFullPathName().toRawUTF8(), path.c_str()), 0) << path;
    return path;
}

int indexOf (juce::AudioProcessor& processor, const juce::String& name)
{
    return findParameter (processor, name)->getParameterIndex();
}
} // namespace

TEST_P (DocumentRoundTrip, HostStateKeepsPresetPathLocksAndEveryValue)
{
    ZerfalSpheresProcessor source;
    setDistinctValues (source);
    source.setCurrentPresetPath (text());
    const auto list = "Mix|" + text() + "|Filter Q";
    source.setParameterLocks (juce::StringArray::fromTokens (list, "|", ""), list);

    juce::MemoryBlock state;
    source.getStateInformation (state);

    ZerfalSpheresProcessor target;
    target.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (getValues (target), getValues (source));
    EXPECT_EQ (bytesOf (target.getCurrentPresetPath()), GetParam().bytes);
    EXPECT_EQ (bytesOf (target.getLockedParameterList()), bytesOf (list));
    EXPECT_EQ (namesAsBytes (target.getLockedParameterNames()), namesAsBytes (source.getLockedParameterNames()));

    juce::MemoryBlock again;
    target.getStateInformation (again);
    EXPECT_TRUE (again == state) << "the restored instance stores the same state";
}

TEST_P (DocumentRoundTrip, PresetFileOfThatNameLoadsAndIsFoundAgainFromTheHostState)
{
    const auto plain = getPresetsFolder().getChildFile ("User/Plain.vsp");
    ZerfalSpheresProcessor author;
    setDistinctValues (author);
    ASSERT_TRUE (author.savePresetFile (plain).wasOk());
    const auto path = unpackAs (plain, GetParam().bytes);

    ZerfalSpheresProcessor reader;
    const auto bypass = indexOf (reader, "Bypass");
    const auto bypassBefore = reader.getParameters()[bypass]->getValue();
    reader.loadPresetFile (stringOfBytes (path));

    auto expected = getValues (author);
    expected[(size_t) bypass] = bypassBefore;
    EXPECT_EQ (getValues (reader), expected);
    EXPECT_EQ (bytesOf (reader.getCurrentPresetPath()), path);

    // The project saved with that preset names the same file when it reopens.
    juce::MemoryBlock state;
    reader.getStateInformation (state);
    ZerfalSpheresProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (juce::File (reopened.getCurrentPresetPath()).existsAsFile());
    EXPECT_EQ (getValues (reopened), getValues (reader));
}

TEST_P (DocumentRoundTrip, SettingsFilesKeepTheTextThroughTheProductsOwnSaves)
{
    // Another version of the product added a key of each file.
    {
        SettingsStore other;
        other.loadShared();
        other.setSharedString ("VS-Name", text());
        other.saveShared();
        other.loadProduct()->setAttribute ("Name", text());
        ASSERT_TRUE (other.saveProduct());
    }

    // This one reloads and saves both, as the options menu and the editor do.
    {
        ZerfalSpheresProcessor processor;
        processor.softClip = true;
        ASSERT_TRUE (processor.saveGlobalSettings());

        SettingsStore window;
        window.loadShared();
        window.setSharedInt (SharedSettingsKeys::notifications, 0);
        window.saveShared();
    }

    SettingsStore reader;
    const auto* shared = reader.loadShared();
    const auto* product = reader.loadProduct();

    // JUCE's writer writes the characters it reads from the bytes; bytes
    // that are UTF-8 come back as they were.
    EXPECT_EQ (shared->getStringAttribute ("VS-Name"), text()) << readBytes (getSharedSettingsFile());
    EXPECT_EQ (product->getStringAttribute ("Name"), text()) << readBytes (getProductSettingsFile());

    if (const auto& bytes = GetParam().bytes; isValidUtf8 (reinterpret_cast<const unsigned char*> (bytes.data()), bytes.size()))
    {
        EXPECT_EQ (bytesOf (shared->getStringAttribute ("VS-Name")), bytes);
        EXPECT_EQ (bytesOf (product->getStringAttribute ("Name")), bytes);
    }

    EXPECT_FALSE (reader.getSharedBool (SharedSettingsKeys::notifications, true));
    EXPECT_TRUE (reader.getProductBool ("SoftClip", false));
}

INSTANTIATE_TEST_SUITE_P (UnusualTexts, DocumentRoundTrip, testing::ValuesIn (getUnusualTexts()));
