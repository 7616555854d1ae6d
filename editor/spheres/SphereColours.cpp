/*
 * Stateless conversions from filter and follower values to what the display draws. Colours made by
 * colourFor() can be collected into the array that stripGradient() spreads over the strip, while
 * displayLevel() yields the fraction used as a sphere's size.
 */
#include "editor/spheres/SphereColours.h"

#include <cmath>

namespace sphere_colours
{
namespace
{
    // The hue scale reaches pure blue at this cutoff.
    constexpr float blueCutoffHz = 15000.0f;
    // Below this a sphere would be under a pixel wide.
    constexpr float faintestLevel = 0.000916f;

    juce::uint8 channel (float value)
    {
        return (juce::uint8) juce::jlimit (0, 255, (int) value);
    }
} // namespace

juce::Colour colourFor (float cutoffHz, float resonance)
{
    // The square root gives low cutoffs more of the scale: 3750 Hz is a quarter of the top but
    // lands halfway, at 1.5, which is green 170 with no red or blue.
    const auto f = 3.0f * std::pow (cutoffHz / blueCutoffHz, 0.5f);
    float red = 0.0f, green = 0.0f, blue = 0.0f;

    if (f < 0.5f)
        red = 150.0f + 40.0f * f;
    else if (f < 1.0f)
        red = 170.0f + 170.0f * (f - 0.5f);
    else if (f < 1.5f)
    {
        red = 255.0f - 510.0f * (f - 1.0f);
        green = 128.0f + 84.0f * (f - 1.0f);
    }
    else if (f < 2.0f)
    {
        green = 170.0f + 170.0f * (f - 1.5f);
        blue = 128.0f * (f - 1.5f);
    }
    else if (f < 2.5f)
    {
        green = 255.0f - 510.0f * (f - 2.0f);
        blue = 128.0f + 84.0f * (f - 2.0f);
    }
    else
        blue = 170.0f + 170.0f * (std::min (f, 3.0f) - 2.5f);

    return juce::Colour (channel (red), channel (green), channel (blue)).withSaturation (resonance * 0.17f + 0.2f);
}

juce::ColourGradient stripGradient (const juce::Array<juce::Colour>& sphereColours, int stripWidth)
{
    jassert (! sphereColours.isEmpty());
    const auto count = sphereColours.size();
    auto gradient = juce::ColourGradient::horizontal (sphereColours.getFirst(), 0.0f, sphereColours.getLast(), (float) stripWidth);
    // Whole pixels: 605 over 10 spheres gives 60, so sphere 1 sits at 90 / 605, about 0.149.
    const auto slotWidth = stripWidth / count;

    for (int i = 1; i < count - 1; ++i)
        gradient.addColour (((double) (i * slotWidth) + slotWidth * 0.5) / stripWidth, sphereColours[i]);

    return gradient;
}

float displayLevel (float followerValue)
{
    // Full size is reached at 0.05. A negative follower makes pow return NaN, which passes through
    // jlimit and is caught below.
    const auto level = juce::jlimit (0.0f, 1.0f, std::pow (20.0f * followerValue, 0.4f));

    if (std::isnan (level) || level < faintestLevel)
        return 0.0f;

    return level;
}
} // namespace sphere_colours
