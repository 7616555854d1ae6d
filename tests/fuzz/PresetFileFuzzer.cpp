// Preset files: any file content in the presets folder, loaded as the preset box loads it.

#include "FuzzSupport.h"

#include "engine/settings/SettingsStore.h"

namespace
{
juce::File getPresetFile()
{
    // Static, so the path is worked out once and each input replaces the same file.
    static const auto file = SettingsStore().getPresetsFolder().getChildFile ("Fuzz.vsp");
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = fuzz::getProcessor();
    const auto file = getPresetFile();
    fuzz::check (file.replaceWithData (data, size), "the preset file written");

    // One processor serves all inputs, so Bypass is compared with its value just before this load,
    // not with a default.
    const auto bypassBefore = processor.bypass->getValue();
    processor.loadPresetFile (file.getFullPathName());

    fuzz::checkParameters (processor);
    fuzz::check (processor.bypass->getValue() == bypassBefore, "presets never touch Bypass");

    juce::MemoryBlock after;
    // For zero bytes replaceWithData deletes the file, so an empty input tries a missing preset
    // and this read may fail.
    fuzz::check (file.loadFileAsData (after) || size == 0, "the preset file still there");
    fuzz::check (after.getSize() == size && (size == 0 || std::memcmp (after.getData(), data, size) == 0), "a load never writes the file");

    fuzz::checkStoreStaysInsideTheRoot();
    return 0;
}
