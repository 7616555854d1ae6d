/*
 * Turns centre lines into filled outlines, draws glows and supplies the bold typeface.
 * setFontsFolder has to come before the first boldTypeface call: that call loads the font once,
 * and its result, even a null one, stays for the rest of the run.
 */
#include "tools/artwork/ArtStyle.h"

namespace art
{
namespace
{
    juce::File& fontsFolder()
    {
        static juce::File folder;
        return folder;
    }
} // namespace

juce::Path strokeOutline (const juce::Path& centreLine, float thickness, juce::PathStrokeType::EndCapStyle ends)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, ends).createStrokedPath (outline, centreLine);
    return outline;
}

void drawGlow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius)
{
    juce::DropShadow (colour, juce::roundToInt (radius), {}).drawForPath (g, shape);
}

void setFontsFolder (const juce::File& folder)
{
    fontsFolder() = folder;
}

juce::Typeface::Ptr boldTypeface()
{
    static juce::Typeface::Ptr typeface = []
    {
        juce::MemoryBlock data;
        fontsFolder().getChildFile ("OpenSans-Bold.ttf").loadFileAsData (data);
        // A missing or empty file gives null, which the caller can test for.
        return data.isEmpty() ? juce::Typeface::Ptr()
                              : juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }();
    return typeface;
}
} // namespace art
