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

float limitImageAdjustment (double adjustment)
{
    if (std::isnan (adjustment))
        return 0.0f;

    return (float) juce::jlimit (-imageAdjustmentLimit, imageAdjustmentLimit, adjustment);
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
    brightness = limitImageAdjustment (settings.getProductDouble ("Brightness", 0.0));
    contrast = limitImageAdjustment (settings.getProductDouble ("Contrast", 0.0));

    if (brightness != 0.0f || contrast != 0.0f)
        runImageJob();
}

bool ZerfalSpheresProcessor::saveGlobalSettings()
{
    // Reload first, so keys other instances wrote since our last load survive.
    settings.loadProduct();
    settings.setProductDouble ("WindowSize", limitWindowSize (windowSize));
    settings.setProductInt ("ClearStart", clearStart ? 1 : 0);
    settings.setProductInt ("ClearReset", clearReset ? 1 : 0);
    settings.setProductInt ("ClearBypass", clearBypass ? 1 : 0);
    settings.setProductInt ("SoftClip", softClip ? 1 : 0);
    settings.setProductInt ("HardClip", hardClip ? 1 : 0);
    settings.setProductDouble ("Brightness", (double) brightness);
    settings.setProductDouble ("Contrast", (double) contrast);
    return settings.saveProduct();
}
