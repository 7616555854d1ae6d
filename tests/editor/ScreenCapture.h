#pragma once

#include <juce_graphics/juce_graphics.h>

namespace test
{
/** What the X display shows in an area of the screen, read back from the
        display itself, so it holds what every client (an embedded plug-in
        window included) has drawn there. Null when the display cannot be read. */
juce::Image captureScreenArea (juce::Rectangle<int> area);

/** A real double click of the left mouse button at a screen position,
        through the display's input test extension: the window under the
        pointer gets it as it would from a mouse. */
bool doubleClickOnScreen (juce::Point<int> position);

/** Writes the image as a PNG into the artefacts folder; returns the file. */
juce::File writeArtefactPng (const juce::Image& image, const juce::String& name);

/** The number of distinct colours, a plain measure that a picture was drawn. */
int countDistinctColours (const juce::Image& image);
} // namespace test
