#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art
{
// The two pictures of an image button: down (pressed, or on for a toggle)
// and normal.
struct ButtonPair
{
    juce::Image down, normal;
};

// A bare symbol for the top bar, where the buttons sit in a dark frame:
// grey when idle, lit on a small raised plate when down.
ButtonPair makeTopBarButton (int width, int height, const juce::Path& symbol, float symbolScale = 1.0f);

// A small key with a symbol, for the switches on the panel. The normal
// picture may show a different symbol from the down one (mono / stereo).
ButtonPair makeKeySwitch (int size, const juce::Path& downSymbol, const juce::Path& normalSymbol);

// The large Send key of the right-hand column.
ButtonPair makeSendKey (int width, int height);
} // namespace art
