// The sphere display's colour table, strip gradient and level curve.

#include "editor/spheres/SphereColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The cutoffs 15000, 3750 and 937.5 Hz are two octaves apart, and the hue drops by a third at each
// step, from blue through green to red. Beyond either end the hue holds: 22000 Hz stays blue and 1
// Hz stays red, though darker.
TEST (SphereColours, CutoffPicksTheHueAndResonanceTheSaturation)
{
    struct Case
    {
        float cutoffHz;
        juce::uint8 red, green, blue; // before the saturation is applied
        float hue;
    };

    const Case cases[] = {
        { 15000.0f, 0, 0, 255, 2.0f / 3.0f },
        { 22000.0f, 0, 0, 255, 2.0f / 3.0f },
        { 3750.0f, 0, 170, 0, 1.0f / 3.0f },
        { 937.5f, 212, 0, 0, 0.0f },
        { 1.0f, 150, 0, 0, 0.0f },
    };

    for (const auto& c : cases)
    {
        for (const auto resonance : { 0.0f, 0.5f, 1.0f })
        {
            // Names the failing pair, as the checks below are shared by fifteen combinations.
            SCOPED_TRACE (juce::String (c.cutoffHz) + " Hz, resonance " + juce::String (resonance));
            const auto colour = sphere_colours::colourFor (c.cutoffHz, resonance);
            // The saturation runs from 0.2 at resonance 0 through 0.285 at 0.5 to 0.37 at 1.
            EXPECT_EQ (colour, juce::Colour (c.red, c.green, c.blue).withSaturation (resonance * 0.17f + 0.2f));
            EXPECT_NEAR (colour.getHue(), c.hue, 0.01f);
            EXPECT_EQ (colour.getAlpha(), 255);
        }
    }

    // Checks the two ends against plain numbers; the tolerance covers rounding to 8-bit channels.
    EXPECT_NEAR (sphere_colours::colourFor (937.5f, 0.0f).getSaturation(), 0.2f, 0.01f);
    EXPECT_NEAR (sphere_colours::colourFor (937.5f, 1.0f).getSaturation(), 0.37f, 0.01f);
}

TEST (SphereColours, StripRunsFromTheFirstColourToTheLastThroughTheSphereCentres)
{
    // A single sphere still gives a gradient with two stops, both in its colour, running level
    // across the full width.
    const juce::Array<juce::Colour> one { juce::Colours::red };
    const auto single = sphere_colours::stripGradient (one, 332);
    ASSERT_EQ (single.getNumColours(), 2);
    EXPECT_EQ (single.getColour (0), juce::Colours::red);
    EXPECT_EQ (single.getColour (1), juce::Colours::red);
    EXPECT_EQ (single.point1.x, 0.0f);
    EXPECT_EQ (single.point2.x, 332.0f);
    EXPECT_EQ (single.point1.y, single.point2.y);

    const juce::Array<juce::Colour> five { juce::Colours::red, juce::Colours::orange, juce::Colours::green, juce::Colours::cyan, juce::Colours::blue };
    const auto strip = sphere_colours::stripGradient (five, 332);
    // An ASSERT, because the loops below read the stops by index.
    ASSERT_EQ (strip.getNumColours(), 5);

    // Slots 66 px wide: centres at 99, 165 and 231.
    const double innerCentres[] = { 99.0, 165.0, 231.0 };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (strip.getColour (i), five[i]);

    // Only the inner stops sit at slot centres, hence the range 1 to 3 and the index i - 1.
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR (strip.getColourPosition (i), innerCentres[i - 1] / 332.0, 1e-9);
}

TEST (SphereColours, LevelCurve)
{
    struct Case
    {
        float follower;
        float level;
    };

    // The values fit (follower / 0.05) ^ 0.4, limited to 1: 0.0005 / 0.05 = 0.01 gives 0.158. For
    // 1e-10 the curve alone would give about 0.0003, but the result must be exactly 0. NaN must
    // give 0 as well, although every ordered comparison with it is false.
    const Case cases[] = {
        { 0.05f, 1.0f },
        { 0.8f, 1.0f },
        { 0.0005f, std::pow (0.01f, 0.4f) },
        { 0.0f, 0.0f },
        { 1.0e-10f, 0.0f }, // below a pixel: nothing
        { -0.1f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.follower);
        EXPECT_FLOAT_EQ (sphere_colours::displayLevel (c.follower), c.level);
    }

    // Repeats one case as a plain number, so the expectation does not rest on std::pow alone.
    EXPECT_NEAR (sphere_colours::displayLevel (0.0005f), 0.158f, 0.001f);
}
