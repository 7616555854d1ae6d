#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art
{
// The window background at twice the window size, with the panel art that
// sits under the controls.
juce::Image makeBackground (int scale);

// The dark display behind the sphere visualisers.
juce::Image makeSphereBackdrop (int width, int height);

// The padlock a locked control shows (yellow body, dark keyhole).
juce::Image makeLockIndicator (int size);
} // namespace art
