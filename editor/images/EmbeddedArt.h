#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One picture compiled into the plug-in: its bytes and their count. */
struct EmbeddedArt
{
    const char* data;
    int size;
};

/** Decodes an embedded PNG; an invalid image when the data is not one. */
juce::Image decodeEmbeddedImage (const char* data, int size);

/** An embedded SVG drawn in one colour: the drawing's black becomes colour.
    Null when the data is not a drawing. */
std::unique_ptr<juce::Drawable> createRecolouredIcon (const char* data, int size, juce::Colour colour);
