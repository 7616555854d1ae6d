/*
 * Turns bytes compiled into the plug-in into JUCE images and drawables, passing a failed decode on
 * as an invalid image or null pointer.
 */
#include "editor/images/EmbeddedArt.h"

juce::Image decodeEmbeddedImage (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

std::unique_ptr<juce::Drawable> createRecolouredIcon (const char* data, int size, juce::Colour colour)
{
    auto icon = juce::Drawable::createFromImageData (data, (size_t) size);

    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, colour);

    return icon;
}
