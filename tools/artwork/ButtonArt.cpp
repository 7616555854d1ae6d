/*
 * Draws button images in pairs of equal size, one for the normal state and one for down, on
 * transparent backgrounds. Each maker derives the key and symbol areas from the requested size,
 * fits the symbol into its area and then paints the two states separately. The normal state gets a
 * grey symbol with a small shadow, the down state one in the accent colour over a glow. Within a
 * picture the order of calls is the order of layers, from back to front.
 */
#include "tools/artwork/ButtonArt.h"

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/IconShapes.h"

namespace art
{
namespace
{
    // Maps the whole symbolBox square onto the area, not the path's own bounds, so a symbol keeps
    // the margins it was drawn with and its proportions. The transform is applied to a copy.
    juce::Path fitted (const juce::Path& symbol, juce::Rectangle<float> area)
    {
        const auto box = juce::Rectangle<float> (shapes::symbolBox, shapes::symbolBox);
        auto path = symbol;
        path.applyTransform (juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                 .getTransformToFit (box, area));
        return path;
    }

    // The glow goes first, so that the sharp symbol lies on top of it.
    void drawLitSymbol (juce::Graphics& g, const juce::Path& symbol, float glowRadius)
    {
        drawGlow (g, symbol, colours::accent.withAlpha (0.7f), glowRadius);
        g.setColour (colours::accent);
        g.fillPath (symbol);
    }

    void drawIdleSymbol (juce::Graphics& g, const juce::Path& symbol, juce::Colour colour)
    {
        auto shadow = symbol;
        // The shadow is the same shape one pixel lower, so only a thin dark rim shows beneath the
        // symbol.
        shadow.applyTransform (juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillPath (shadow);
        g.setColour (colour);
        g.fillPath (symbol);
    }

    // Paints shadow, body, outline and lip in that order. The measures follow the corner: at 22
    // the shadow has radius 13 and offset 4 and the outline is 2.64 wide. A pressed key casts no
    // shadow, as it no longer stands above the surface.
    void drawKey (juce::Graphics& g, juce::Rectangle<float> key, float corner, bool pressed)
    {
        juce::Path shape;
        shape.addRoundedRectangle (key, corner);

        if (! pressed)
            juce::DropShadow (juce::Colours::black.withAlpha (0.55f), juce::roundToInt (corner * 0.6f), { 0, juce::roundToInt (corner * 0.2f) })
                .drawForPath (g, shape);

        const auto top = pressed ? colours::keyBottom.darker (0.25f) : colours::keyTop;
        const auto bottom = colours::keyBottom;
        g.setGradientFill ({ top, key.getTopLeft(), bottom, key.getBottomLeft(), false });
        g.fillPath (shape);

        // Never thinner than one pixel: a corner of 8 would give 0.96.
        const auto line = juce::jmax (1.0f, corner * 0.12f);
        g.setColour (colours::knobEdge);
        g.strokePath (shape, juce::PathStrokeType (line));

        // Raised keys catch light on the top edge; pressed ones show a
        // shadow there instead.
        juce::Path lip;
        const auto inner = key.reduced (line);
        // The lip runs between the rounded corners only, and just inside the outline, whose inner
        // half covers the first half line width of the key.
        lip.startNewSubPath (inner.getX() + corner, inner.getY() + 0.5f * line);
        lip.lineTo (inner.getRight() - corner, inner.getY() + 0.5f * line);
        g.setColour (pressed ? juce::Colours::black.withAlpha (0.5f) : juce::Colours::white.withAlpha (0.14f));
        g.strokePath (lip, juce::PathStrokeType (line));
    }

    juce::Image blank (int width, int height)
    {
        // The final true clears the pixels, so whatever is not painted stays transparent.
        return juce::Image (juce::Image::ARGB, width, height, true);
    }
} // namespace

ButtonPair makeTopBarButton (int width, int height, const juce::Path& symbol, float symbolScale)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    const auto side = (float) juce::jmin (width, height);
    // The shorter side sets the symbol's size and the image's centre its place: 50 by 50 at a
    // scale of 0.82 gives a square of 32.8.
    const auto symbolArea = bounds.reduced (side * 0.1f).withSizeKeepingCentre (side * 0.8f * symbolScale, side * 0.8f * symbolScale);
    const auto shape = fitted (symbol, symbolArea);
    ButtonPair pair { blank (width, height), blank (width, height) };

    {
        juce::Graphics g (pair.normal);
        drawIdleSymbol (g, shape, colours::iconIdle);
    }

    {
        juce::Graphics g (pair.down);
        const auto corner = side * 0.18f;
        g.setColour (juce::Colour (0xff3a3d41));
        // Only the down state has a plate. The one-pixel line at an inset of 1.5 covers 1 to 2,
        // exactly the rim of the plate, which begins at 1.
        g.fillRoundedRectangle (bounds.reduced (1.0f), corner);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (bounds.reduced (1.5f), corner, 1.0f);
        drawLitSymbol (g, shape, side * 0.12f);
    }

    return pair;
}

// All measures scale with size: 40 gives a key of 35.2, a corner of 8 and a symbol area of 19.2.
ButtonPair makeKeySwitch (int size, const juce::Path& downSymbol, const juce::Path& normalSymbol)
{
    const auto key = juce::Rectangle<float> ((float) size, (float) size).reduced ((float) size * 0.06f);
    const auto corner = (float) size * 0.2f;
    const auto symbolArea = key.reduced ((float) size * 0.2f);
    ButtonPair pair { blank (size, size), blank (size, size) };

    {
        juce::Graphics g (pair.normal);
        drawKey (g, key, corner, false);
        drawIdleSymbol (g, fitted (normalSymbol, symbolArea), colours::iconIdle.darker (0.25f));
    }

    {
        juce::Graphics g (pair.down);
        drawKey (g, key, corner, true);
        // The symbol sits one pixel lower than in the normal state, as if it went down with the
        // key.
        drawLitSymbol (g, fitted (downSymbol, symbolArea.translated (0.0f, 1.0f)), (float) size * 0.1f);
    }

    return pair;
}

ButtonPair makeSendKey (int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    // These insets are fixed pixels and do not scale. At 158 by 148 the key is 138 by 128, from y
    // 8 to 136, which leaves room below for part of the shadow and for the pressed key.
    const auto key = bounds.reduced (10.0f, 8.0f).withTrimmedBottom (4.0f);
    const auto corner = 22.0f;
    const auto symbolArea = key.withSizeKeepingCentre (64.0f, 64.0f).translated (0.0f, 8.0f);
    ButtonPair pair { blank (width, height), blank (width, height) };

    // The lamp above the symbol tells the state at a glance, as on hardware.
    const auto lamp = juce::Rectangle<float> (36.0f, 6.0f).withCentre ({ key.getCentreX(), key.getY() + 20.0f });
    juce::Path lampShape;
    lampShape.addRoundedRectangle (lamp, 3.0f);

    {
        juce::Graphics g (pair.normal);
        drawKey (g, key, corner, false);
        g.setColour (colours::track);
        g.fillPath (lampShape);
        drawIdleSymbol (g, fitted (shapes::sendArrow(), symbolArea), colours::iconIdle.darker (0.15f));
    }

    {
        juce::Graphics g (pair.down);
        // Key and symbol move down by two pixels together, while the lamp keeps its place and only
        // lights up.
        drawKey (g, key.translated (0.0f, 2.0f), corner, true);
        drawGlow (g, lampShape, colours::accent, 10.0f);
        g.setColour (colours::accent.brighter (0.3f));
        g.fillPath (lampShape);
        drawLitSymbol (g, fitted (shapes::sendArrow(), symbolArea.translated (0.0f, 2.0f)), 10.0f);
    }

    return pair;
}
} // namespace art
