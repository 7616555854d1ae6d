/*
 * Locates the settings folders and keeps two XML documents in memory, one shared and one for the
 * product. Getters and setters work on the cached document, loading it from disk on first use, and
 * a change reaches the file only through saveShared or saveProduct. An explicit load always reads
 * the file again and replaces the cache. The path getters resolve their folders through
 * resolveFolder, so asking for a path can create directories.
 */
#include "engine/settings/SettingsStore.h"

#include "engine/parameters/NumberText.h"
#include "engine/settings/PlatformFolders.h"
#include "engine/settings/UntrustedXml.h"
#include "plugin/PluginIdentity.h"

namespace
{
// Between the root and the product name: root/Presets/ZerfalSpheres.
constexpr auto presetsPathText = "/Presets/";

constexpr auto settingsExtension = ".vss";
constexpr auto newsExtension = ".vsn";
constexpr auto sharedRootTag = "VELTRASOND_GLOBAL_SETTINGS";
constexpr auto productRootTagSuffix = "_GLOBAL_SETTINGS";

juce::String withoutSpaces (const juce::String& text)
{
    return text.removeCharacters (" ");
}

// The relative path is joined on as it stands and therefore has to begin with "/".
juce::File subfolder (const juce::File& parent, const juce::String& relativePath)
{
    return SettingsStore::resolveFolder (juce::File (parent.getFullPathName() + relativePath));
}

// Never returns null. A new, empty or malformed file yields an empty element with the default tag,
// and the next save then writes that document over the file.
std::unique_ptr<juce::XmlElement> loadDocument (const juce::String& path, const juce::String& defaultTag)
{
    const juce::File file (path);

    if (path.isEmpty() || ! file.existsAsFile())
        file.create();

    auto document = parseUntrustedXmlFile (file);

    if (document == nullptr)
        document = std::make_unique<juce::XmlElement> (defaultTag);

    return SettingsStore::sortedAttributesCopy (*document);
}

bool writeDocument (const juce::XmlElement& document, const juce::String& path)
{
    return document.writeTo (juce::File (path), {});
}
} // namespace

// Spaces are removed because the names become folder and file names, and the product name also
// begins an XML root tag, where a space is not allowed.
SettingsStore::SettingsStore()
    : productName (withoutSpaces (PluginIdentity::productName)),
      makerName (withoutSpaces (PluginIdentity::makerName))
{
}

SettingsStore::~SettingsStore() = default;

// Replaces the cached document, so unsaved changes are lost and pointers or references from
// earlier calls become invalid. loadProduct behaves the same way.
juce::XmlElement* SettingsStore::loadShared()
{
    sharedSettings = loadDocument (getSharedFilePath(), sharedRootTag);
    return sharedSettings.get();
}

juce::XmlElement* SettingsStore::loadProduct()
{
    productSettings = loadDocument (getProductFilePath(), productName + productRootTagSuffix);
    return productSettings.get();
}

juce::XmlElement& SettingsStore::shared()
{
    return sharedSettings != nullptr ? *sharedSettings : *loadShared();
}

juce::XmlElement& SettingsStore::product()
{
    return productSettings != nullptr ? *productSettings : *loadProduct();
}

bool SettingsStore::getSharedBool (const juce::String& key, bool defaultValue)
{
    return shared().getBoolAttribute (key, defaultValue);
}

// Options read with getSharedBool are stored this way too: JUCE reads an attribute starting with
// "1" as true and one starting with "0" as false.
void SettingsStore::setSharedInt (const juce::String& key, int value)
{
    shared().setAttribute (key, juce::String (value));
}

juce::String SettingsStore::getSharedString (const juce::String& key, const juce::String& defaultValue)
{
    return shared().getStringAttribute (key, defaultValue);
}

void SettingsStore::setSharedString (const juce::String& key, const juce::String& text)
{
    shared().setAttribute (key, text);
}

// The write result is dropped here, whereas saveProduct returns it to the caller.
void SettingsStore::saveShared()
{
    writeDocument (shared(), getSharedFilePath());
}

bool SettingsStore::getProductBool (const juce::String& key, bool defaultValue)
{
    return product().getBoolAttribute (key, defaultValue);
}

double SettingsStore::getProductDouble (const juce::String& key, double defaultValue)
{
    return wendle::readDoubleAttribute (product(), key, defaultValue);
}

void SettingsStore::setProductInt (const juce::String& key, int value)
{
    product().setAttribute (key, juce::String (value));
}

void SettingsStore::setProductDouble (const juce::String& key, double value)
{
    // XmlElement writes a double attribute with JUCE's serialiseDouble.
    product().setAttribute (key, value);
}

bool SettingsStore::saveProduct()
{
    return writeDocument (product(), getProductFilePath());
}

juce::File SettingsStore::getRootFolder() const
{
    return resolveFolder (juce::File (PlatformFolders::getSettingsBasePath() + "/" + makerName));
}

juce::File SettingsStore::getSettingsFolder() const
{
    return subfolder (getRootFolder(), "/Settings");
}

juce::File SettingsStore::getTempFolder() const
{
    return subfolder (getRootFolder(), "/Temp");
}

// Three folders are resolved in turn, root, Temp and News, so a link at each of these levels is
// followed.
juce::File SettingsStore::getNewsFolder() const
{
    return subfolder (getTempFolder(), "/News");
}

juce::File SettingsStore::getPresetsFolder() const
{
    return subfolder (getRootFolder(), presetsPathText + productName);
}

juce::String SettingsStore::getSharedFilePath() const
{
    return getSettingsFolder().getFullPathName() + "/" + makerName + settingsExtension;
}

juce::String SettingsStore::getProductFilePath() const
{
    return getSettingsFolder().getFullPathName() + "/" + productName + settingsExtension;
}

juce::String SettingsStore::getNewsFilePath() const
{
    return getNewsFolder().getFullPathName() + "/" + productName + newsExtension;
}

// The link is followed before the existence test, so a link whose target is missing gets that
// target created. A failed creation is not reported, and the returned folder may then not exist.
juce::File SettingsStore::resolveFolder (juce::File folder)
{
    if (PlatformFolders::isFolderLink (folder))
        folder = folder.getLinkedTarget();

    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        folder.createDirectory();

    return folder;
}

// Copies the tag and attributes only; child elements and text are left behind. Names are sorted
// without regard to case, while attributes added after loading go to the end until the next load
// sorts them in.
std::unique_ptr<juce::XmlElement> SettingsStore::sortedAttributesCopy (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (int index = 0; index < element.getNumAttributes(); ++index)
        names.add (element.getAttributeName (index));

    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b)
               { return a.compareIgnoreCase (b) < 0; });

    auto copy = std::make_unique<juce::XmlElement> (element.getTagName());

    for (const auto& name : names)
        copy->setAttribute (name, element.getStringAttribute (name));

    return copy;
}
