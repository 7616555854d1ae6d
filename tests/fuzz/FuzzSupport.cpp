/*
 * Gives the fuzz targets one shared environment: setUp makes a fresh folder, points the
 * environment variables at it, starts JUCE and stores one shared setting, and only then does
 * LLVMFuzzerInitialize build the processor. That order matters, since settings paths come from the
 * environment. The folder stays in settingsBase, against which a sampled check compares the
 * store's paths after inputs, while the parameter check looks at the live processor.
 */
#include "FuzzSupport.h"

#include "engine/settings/SettingsStore.h"

#include <cmath>
#include <stdlib.h>

namespace fuzz
{
namespace
{
    juce::File settingsBase;

    bool isInsideTheRoot (const juce::String& path)
    {
        // The added slash keeps a sibling out: with the root /tmp/a, the path /tmp/ab/x fails and
        // /tmp/a/x passes.
        return path.startsWith (settingsBase.getFullPathName() + "/");
    }
} // namespace

juce::File getSettingsBase() { return settingsBase; }

void setUp()
{
    static bool done = false;

    if (done)
        return;

    done = true;

    // Memory-backed where there is such a folder: every save syncs its file.
    char folderTemplate[] = "/dev/shm/zerfal-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so both templates are writable arrays and folder
    // points into one of them.
    char fallbackTemplate[] = "/tmp/zerfal-fuzz-XXXXXX";
    const auto* folder = juce::File ("/dev/shm").isDirectory() ? mkdtemp (folderTemplate) : mkdtemp (fallbackTemplate);
    check (folder != nullptr, "a temporary folder");
    settingsBase = juce::File (folder);

    setenv ("VELTRASOND_SETTINGS_BASE", folder, 1);
    setenv ("ZERFAL_SPHERES_NEWS_URL", "http://127.0.0.1:9/", 1);
    setenv ("ZERFAL_SPHERES_WEB_PAGE_LOG", settingsBase.getChildFile ("web-pages.txt").getFullPathName().toRawUTF8(), 1);

    for (const auto* variable : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME" })
        setenv (variable, settingsBase.getChildFile (variable).getFullPathName().toRawUTF8(), 1);

    // Ends with the process, after the processor made below.
    static const juce::ScopedJuceInitialiser_GUI juce;

    // Comes after the setenv calls, or the store would write outside the temporary root.
    SettingsStore store;
    store.loadShared();
    store.setSharedInt ("VS-pn1", 0);
    store.saveShared();
}

ZerfalSpheresProcessor& getProcessor()
{
    // Built on the first call, so setUp must have run by then.
    static ZerfalSpheresProcessor processor;
    return processor;
}

void checkParameters (ZerfalSpheresProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto normalised = parameter->getValue();
        check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f, "a normalised value in 0..1");

        if (auto* floatParameter = dynamic_cast<wendle::WendleParameterFloat*> (parameter))
        {
            const auto value = floatParameter->value.load();
            check (std::isfinite (value) && value >= floatParameter->range.start && value <= floatParameter->range.end, "a float value in its range");
        }
    }
}

void checkStoreStaysInsideTheRoot()
{
    // The paths depend on the environment alone, so a sample of the runs suffices.
    static int run = 0;

    // Runs 0, 256, 512 and so on are checked, so even a single replayed input gets the check.
    if (run++ % 256 != 0)
        return;

    SettingsStore store;

    for (const auto& path : { store.getSharedFilePath(), store.getProductFilePath(), store.getNewsFilePath(), store.getPresetsFolder().getFullPathName() })
        check (isInsideTheRoot (path), "settings paths inside the temporary root");
}
} // namespace fuzz

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::setUp();
    fuzz::getProcessor();
    return 0;
}
