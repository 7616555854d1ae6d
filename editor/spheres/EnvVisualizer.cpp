/*
 * Draws one shaded circle centred in its component, with a glow attached as a component effect.
 * resized() derives the centre and the full diameter, which paint() and drawnArea() both scale by
 * the level and so must agree on. setColour() repaints by itself, while setLevel() leaves that to
 * its caller.
 */
#include "editor/spheres/EnvVisualizer.h"

namespace
{
constexpr float glowRadius = 2.0f;
constexpr float glowAlpha = 0.75f;
constexpr float sphereInset = 8.0f;
// Beyond the circle: half the outline, the shadow's one pixel, the blur's
// reach of two radii and a pixel of antialiasing.
constexpr float drawingMargin = 0.5f + 1.0f + 2.0f * glowRadius + 1.0f;

juce::Colour randomOpaqueColour()
{
    auto& random = juce::Random::getSystemRandom();
    const auto red = (juce::uint8) random.nextInt (256);
    const auto green = (juce::uint8) random.nextInt (256);
    const auto blue = (juce::uint8) random.nextInt (256);
    return juce::Colour (red, green, blue);
}
} // namespace

EnvVisualizer::EnvVisualizer()
    : colour (randomOpaqueColour()),
      glow (std::make_unique<SphereGlow>())
{
    glow->setGlowProperties (glowRadius, colour.withAlpha (glowAlpha));
    setComponentEffect (glow.get());
}

EnvVisualizer::~EnvVisualizer()
{
    // The component keeps only a raw pointer to its effect, so it is detached before the glow is
    // destroyed.
    setComponentEffect (nullptr);
    glow.reset();
}

void EnvVisualizer::resized()
{
    centreX = (float) getWidth() * 0.5f;
    centreY = (float) getHeight() * 0.5f;
    // A 60 by 50 component gives 42, leaving 4 pixels above and below a full-level circle. That is
    // less than drawingMargin's 6.5, which is why drawnArea() clips to the local bounds.
    diameter = (float) std::min (getWidth(), getHeight()) - sphereInset;
}

void EnvVisualizer::setColour (juce::Colour newColour)
{
    colour = newColour;
    glow->setGlowProperties (glowRadius, colour.withAlpha (glowAlpha));
    repaint();
}

juce::Rectangle<int> EnvVisualizer::setLevel (float newLevel)
{
    // The old area has to be measured before level is overwritten, or a shrinking circle would
    // leave its rim on screen.
    const auto changed = drawnArea (level).getUnion (drawnArea (newLevel));
    level = newLevel;
    return changed;
}

juce::Rectangle<int> EnvVisualizer::drawnArea (float levelToDraw) const
{
    if (levelToDraw == 0.0f)
        return {};

    const auto a = levelToDraw * diameter;
    return juce::Rectangle<float> (centreX - a / 2.0f, centreY - a / 2.0f, a, a)
        .expanded (drawingMargin)
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

void EnvVisualizer::paint (juce::Graphics& g)
{
    if (level == 0.0f)
        return;

    const auto a = level * diameter;
    const auto r = a / 2.0f;

    g.setColour (colour.interpolatedWith (juce::Colour (0xffd3d3d3), 0.5f).withAlpha (0.25f));
    g.fillEllipse (centreX - r, centreY - r + 1.0f, a, a);

    g.setColour (colour);
    g.fillEllipse (centreX - r, centreY - r, a, a);

    g.setColour (colour.brighter (0.33f).withAlpha (0.1f));
    g.fillEllipse (centreX - a / 4.0f, centreY - a / 3.0f, a / 2.0f, a / 3.0f);

    g.setColour (colour.interpolatedWith (juce::Colours::black, 0.85f).withAlpha (0.65f));
    g.drawEllipse (centreX - r, centreY - r, a, a, 1.0f);
}
