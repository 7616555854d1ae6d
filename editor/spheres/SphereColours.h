#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the sphere display turns a sphere's filter and follower into colour
    and size. */
namespace sphere_colours
{
/** The body colour: the hue runs red to green to blue with the cutoff
    (15000 Hz and above is pure blue), the saturation grows with the
    resonance (0 gives 0.2, 1 gives 0.37). */
juce::Colour colourFor (float cutoffHz, float resonance);

/** The strip's gradient over its width: the first colour at the left edge,
    the last at the right, and each inner sphere's colour at the centre of
    that sphere's slot. */
juce::ColourGradient stripGradient (const juce::Array<juce::Colour>& sphereColours, int stripWidth);

/** The drawn fraction of the diameter for a follower level: (20 v)^0.4
    within 0 .. 1, with the faintest levels and NaN shown as nothing. */
float displayLevel (float followerValue);
} // namespace sphere_colours
