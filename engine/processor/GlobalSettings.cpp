// The options that outlive a project, kept in the maker-wide and the
// per-product settings files.

#include "engine/processor/ZerfalSpheresProcessor.h"

namespace
{
constexpr double defaultWindowSize = 1.0;
constexpr double minimumWindowSize = 0.5;
constexpr double maximumWindowSize = 2.0;
constexpr double imageAdjustmentLimit = 0.5;

// A stored "nan" reads as not-a-number, which no limit can place: it
// counts as the default.
double limitWindowSize (double size)
{
    if (std::isnan (size))
        return defaultWindowSize;

    return size < minimumWindowSize ? minimumWindowSize : std::min (size, maximumWindowSize);
}

double limitImageAdjustment (double adjustment)
{
    if (std::isnan (adjustment))
        return 0.0;

    return juce::jlimit (-imageAdjustmentLimit, imageAdjustmentLimit, adjustment);
}

/** Writes an on/off option when this instance set or changed it since it
    last read or wrote it, or when the file lacks it. */
void saveFlag (SettingsStore& settings, const juce::XmlElement& file, const char* key, bool held, bool& onFile, bool set)
{
    if (! set && held == onFile && file.hasAttribute (key))
        return;

    settings.setProductInt (key, held ? 1 : 0);
    onFile = held;
}

/** As saveFlag for a real option; when this instance did not change it, a
    value in the file that no reader takes as it is (out of range, not a
    number) is replaced by the value every reader takes. */
void saveReal (SettingsStore& settings,
               const juce::XmlElement& file,
               const char* key,
               double held,
               double& onFile,
               bool set,
               double (*limit) (double))
{
    if (set || held != onFile || ! file.hasAttribute (key))
    {
        settings.setProductDouble (key, held);
        onFile = held;
        return;
    }

    const auto stored = settings.getProductDouble (key, held);
    const auto limited = limit (stored);

    if (limited != stored)
        settings.setProductDouble (key, limited);
}
} // namespace

void ZerfalSpheresProcessor::loadGlobalSettings()
{
    settings.loadShared();
    leftHandedMouse = settings.getSharedBool (SharedSettingsKeys::leftHandedMouse, false);
    accelerateGui = settings.getSharedBool (SharedSettingsKeys::accelerateGui, false);

    settings.loadProduct();
    windowSize = limitWindowSize (settings.getProductDouble ("WindowSize", defaultWindowSize));
    clearStart = settings.getProductBool ("ClearStart", true);
    clearReset = settings.getProductBool ("ClearReset", false);
    clearBypass = settings.getProductBool ("ClearBypass", false);
    softClip = settings.getProductBool ("SoftClip", false);
    hardClip = settings.getProductBool ("HardClip", true);
    brightness = (float) limitImageAdjustment (settings.getProductDouble ("Brightness", 0.0));
    contrast = (float) limitImageAdjustment (settings.getProductDouble ("Contrast", 0.0));
    productOptionsOnFile = { windowSize, clearStart, clearReset, clearBypass, softClip, hardClip, (double) brightness, (double) contrast };

    if (brightness != 0.0f || contrast != 0.0f)
        runImageJob();
}

bool ZerfalSpheresProcessor::saveGlobalSettings()
{
    // On top of the file as it is now: only what this instance changed goes
    // in, so options other instances saved since our last load stay.
    const auto& file = *settings.loadProduct();
    auto onFile = productOptionsOnFile;
    const auto wasSet = [this] (ProductOption option)
    { return changedOptions[(size_t) option]; };
    saveReal (settings, file, "WindowSize", limitWindowSize (windowSize), onFile.windowSize, wasSet (ProductOption::windowSize), limitWindowSize);
    saveFlag (settings, file, "ClearStart", clearStart, onFile.clearStart, wasSet (ProductOption::clearStart));
    saveFlag (settings, file, "ClearReset", clearReset, onFile.clearReset, wasSet (ProductOption::clearReset));
    saveFlag (settings, file, "ClearBypass", clearBypass, onFile.clearBypass, wasSet (ProductOption::clearBypass));
    saveFlag (settings, file, "SoftClip", softClip, onFile.softClip, wasSet (ProductOption::softClip));
    saveFlag (settings, file, "HardClip", hardClip, onFile.hardClip, wasSet (ProductOption::hardClip));
    saveReal (settings, file, "Brightness", (double) brightness, onFile.brightness, wasSet (ProductOption::brightness), limitImageAdjustment);
    saveReal (settings, file, "Contrast", (double) contrast, onFile.contrast, wasSet (ProductOption::contrast), limitImageAdjustment);

    // A failed write leaves the changes to the next save.
    if (! settings.saveProduct())
        return false;

    productOptionsOnFile = onFile;
    changedOptions.reset();
    return true;
}

void ZerfalSpheresProcessor::markOptionChanged (ProductOption option)
{
    changedOptions.set ((size_t) option);
}
