#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art
{
// One knob drawn at every step of its travel, the frames stacked from top
// to bottom, each frame size x size pixels.
juce::Image makeKnobFilmstrip (int size, int numFrames);

// The knob that picks the number of spheres: one frame per count, each
// showing its number and one lit dot per sphere.
juce::Image makeSphereCountFilmstrip (int size, int maxSpheres);
} // namespace art
