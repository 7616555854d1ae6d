// The two settings files: any content of the maker-wide or the product file,
// loaded as a processor loads it at construction and saved as the options do.
// ZERFAL_FUZZ_SHARED_FILE picks the maker-wide file; otherwise the product file.

#include "FuzzSupport.h"

#include "engine/settings/SettingsStore.h"
#include "engine/settings/UntrustedXml.h"

#include <cmath>

namespace
{
#if ZERFAL_FUZZ_SHARED_FILE
juce::File getSettingsFile()
{
    return SettingsStore().getSharedFilePath();
}

void save (ZerfalSpheresProcessor&)
{
    // As the options menu writes a maker-wide option: reload, set, save.
    SettingsStore store;
    store.loadShared();
    store.setSharedInt ("VS-LHMouse", store.getSharedBool ("VS-LHMouse", false) ? 1 : 0);
    store.saveShared();
}
#else
juce::File getSettingsFile()
{
    return SettingsStore().getProductFilePath();
}

void save (ZerfalSpheresProcessor& processor)
{
    fuzz::check (processor.saveGlobalSettings(), "the product file saved");
}
#endif

juce::MemoryBlock readFile (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = fuzz::getProcessor();
    const auto file = getSettingsFile();
    fuzz::check (file.replaceWithData (data, size), "the settings file written");

    processor.loadGlobalSettings();

    fuzz::check (std::isfinite (processor.windowSize) && processor.windowSize >= 0.5 && processor.windowSize <= 2.0, "a window size in 0.5..2");
    fuzz::check (std::isfinite (processor.brightness) && std::abs (processor.brightness) <= 0.5f, "a brightness in -0.5..0.5");
    fuzz::check (std::isfinite (processor.contrast) && std::abs (processor.contrast) <= 0.5f, "a contrast in -0.5..0.5");

    const auto loaded = readFile (file);
    fuzz::check (loaded.getSize() == size && (size == 0 || std::memcmp (loaded.getData(), data, size) == 0), "a load never writes the file");

    // Whatever was read, what is saved reads back, and saving again changes no
    // value (the reload sorts the attributes, so the order may change once).
    save (processor);
    const auto firstSave = parseUntrustedXmlFile (file);
    fuzz::check (firstSave != nullptr, "a saved file parses");
    processor.loadGlobalSettings();
    save (processor);
    const auto secondSave = parseUntrustedXmlFile (file);
    fuzz::check (secondSave != nullptr && secondSave->getNumAttributes() == firstSave->getNumAttributes(), "a second save keeps every key");

    for (int index = 0; index < firstSave->getNumAttributes(); ++index)
        fuzz::check (secondSave->getStringAttribute (firstSave->getAttributeName (index)) == firstSave->getAttributeValue (index), "a second save keeps every value");

    fuzz::checkStoreStaysInsideTheRoot();
    return 0;
}
