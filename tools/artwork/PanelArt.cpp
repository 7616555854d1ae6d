/*
 * Paints three pictures: the window background, the sphere display and the lock. makeBackground
 * works in window units under a scale transform and goes from back to front: window, top bar,
 * bezel and sections first, then the sockets and scale dots, which the sections would otherwise
 * cover. The other two draw directly in pixels on cleared images, so whatever they leave unpainted
 * stays transparent.
 */
#include "tools/artwork/PanelArt.h"

#include "editor/design/PanelLayout.h"
#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/IconShapes.h"

namespace art
{
namespace layout = design::layout;

namespace
{
    void drawSection (juce::Graphics& g, juce::Rectangle<float> area)
    {
        const auto corner = 7.0f;
        juce::Path shape;
        shape.addRoundedRectangle (area, corner);

        juce::DropShadow (juce::Colours::black.withAlpha (0.45f), 6, { 0, 2 }).drawForPath (g, shape);
        g.setGradientFill ({ colours::panel.brighter (0.04f), area.getTopLeft(), colours::panel.darker (0.08f), area.getBottomLeft(), false });
        g.fillPath (shape);

        g.setColour (colours::panelEdge);
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        juce::Path lip;
        // The highlight starts and ends one corner radius in from the sides, so it follows only
        // the straight part of the top edge and does not stick out past the rounding.
        lip.startNewSubPath (area.getX() + corner, area.getY() + 1.0f);
        lip.lineTo (area.getRight() - corner, area.getY() + 1.0f);
        g.setColour (colours::panelHighlight);
        g.strokePath (lip, juce::PathStrokeType (0.5f));
    }

    // Dots around a knob marking its travel, outside the knob's own arc.
    void drawScale (juce::Graphics& g, juce::Rectangle<int> knob, int steps, float gap)
    {
        const auto centre = knob.toFloat().getCentre();
        const auto radius = (float) knob.getWidth() * 0.5f + gap;

        for (int i = 0; i < steps; ++i)
        {
            const auto proportion = (float) i / (float) (steps - 1);
            // The ends and the middle are drawn larger and brighter. With 11 steps these are dots
            // 0, 5 and 10, with 7 steps 0, 3 and 6. Keep steps odd, so that the middle dot falls
            // at exactly half the travel. knobAngle also turns the filmstrip pointers, which keeps
            // dots and pointer aligned.
            const auto major = i == 0 || i == steps - 1 || i == steps / 2;
            const auto dot = major ? 1.1f : 0.75f;
            g.setColour (major ? colours::scale.brighter (0.35f) : colours::scale);
            g.fillEllipse (juce::Rectangle<float> (2.0f * dot, 2.0f * dot)
                               .withCentre (pointOnCircle (centre, radius, knobAngle (proportion))));
        }
    }

    // A shallow well the knob sits in, so it reads as mounted in the panel.
    void drawSocket (juce::Graphics& g, juce::Rectangle<int> knob)
    {
        const auto area = knob.toFloat().reduced ((float) knob.getWidth() * 0.03f);
        g.setGradientFill ({ juce::Colours::black.withAlpha (0.35f), area.getTopLeft(), juce::Colours::white.withAlpha (0.04f), area.getBottomLeft(), false });
        g.fillEllipse (area);
    }

    void drawTopBar (juce::Graphics& g)
    {
        const auto bar = juce::Rectangle<float> ((float) layout::windowWidth, (float) layout::topBarHeight);
        g.setGradientFill ({ colours::topBar.brighter (0.05f), bar.getTopLeft(), colours::topBar.darker (0.1f), bar.getBottomLeft(), false });
        g.fillRect (bar);

        g.setColour (juce::Colour (0xff141415));
        g.fillRect (bar.withTop (bar.getBottom() - 1.0f).withHeight (1.0f));
        g.setColour (juce::Colour (0xff3a3b3c));
        // This light line lies just below the bar, outside its rectangle, and the dark line above
        // is the bar's own last unit; together they form the seam. Anything filling the window has
        // to come before.
        g.fillRect (bar.withTop (bar.getBottom()).withHeight (0.5f));
    }

    void drawSphereBezel (juce::Graphics& g)
    {
        const auto bezel = layout::sphereBackdrop.toFloat().expanded (4.0f);
        juce::Path shape;
        shape.addRoundedRectangle (bezel, 9.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 6, { 0, 2 }).drawForPath (g, shape);
        g.setGradientFill ({ juce::Colour (0xff3b3c3e), bezel.getTopLeft(), juce::Colour (0xff242526), bezel.getBottomLeft(), false });
        g.fillPath (shape);
        g.setColour (colours::panelEdge);
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }

    void drawMakerMark (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xff57595c));
        g.setFont (juce::Font (boldTypeface()).withHeight (9.0f).withExtraKerningFactor (0.35f));
        // The position is written out in window units and not taken from the layout, so a change
        // of the window or panel size needs a matching change here.
        g.drawText ("VELTRASOND", juce::Rectangle<float> (36.0f, 437.0f, 200.0f, 14.0f), juce::Justification::centredLeft, false);
    }
} // namespace

juce::Image makeBackground (int scale)
{
    // The pixels start out uncleared, which works because the window gradient below covers the
    // whole image before anything else is drawn.
    juce::Image image (juce::Image::RGB, layout::windowWidth * scale, layout::windowHeight * scale, false);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));

    const auto window = juce::Rectangle<float> ((float) layout::windowWidth, (float) layout::windowHeight);
    g.setGradientFill ({ colours::window.brighter (0.06f), window.getTopLeft(), colours::window.darker (0.12f), window.getBottomLeft(), false });
    g.fillRect (window);

    drawTopBar (g);
    drawSphereBezel (g);
    drawSection (g, layout::filtersSection.toFloat());
    drawSection (g, layout::delaysSection.toFloat());
    drawSection (g, layout::columnSection.toFloat());

    for (const auto& knob : layout::knobs)
    {
        // Small knobs get neither socket nor dots. The sphere-count knob passes this test and gets
        // a socket, but matches neither size below, since its own frames already carry a ring of
        // dots.
        if (knob.size == layout::KnobSize::small)
            continue;

        drawSocket (g, knob.bounds);

        if (knob.size == layout::KnobSize::large)
            drawScale (g, knob.bounds, 11, 2.5f);
        else if (knob.size == layout::KnobSize::medium)
            drawScale (g, knob.bounds, 7, 2.5f);
    }

    drawMakerMark (g);
    return image;
}

juce::Image makeSphereBackdrop (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    const auto area = juce::Rectangle<float> ((float) width, (float) height);
    const auto corner = (float) height * 0.12f;
    juce::Path screen;
    // The outline is inset by 1 because the border stroked at the end is 2 wide and centred on it;
    // its outer half then just fits inside the image.
    screen.addRoundedRectangle (area.reduced (1.0f), corner);

    g.setGradientFill ({ colours::display.darker (0.3f), area.getTopLeft(), colours::display.brighter (0.08f), area.getBottomLeft(), false });
    g.fillPath (screen);

    g.saveState();
    g.reduceClipRegion (screen);

    // A faint measuring grid, like the graticule of a scope.
    g.setColour (juce::Colours::white.withAlpha (0.035f));
    const auto step = (float) height / 4.0f;

    // The start is chosen so that one vertical line falls on the centre, with the others a quarter
    // of the height apart. At 702 x 132 the step is 33 and the centre 351: ten whole steps fit to
    // the left, so the lines start at 21 and the eleventh lands on 351.
    for (auto x = area.getCentreX() - step * std::floor (area.getCentreX() / step); x < area.getRight(); x += step)
        g.fillRect (x - 0.75f, 0.0f, 1.5f, area.getHeight());

    for (int row = 1; row < 4; ++row)
        g.fillRect (0.0f, step * (float) row - 0.75f, area.getWidth(), 1.5f);

    // The middle row of the grid is painted over once more, wider and brighter, as the axis.
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (0.0f, area.getCentreY() - 1.0f, area.getWidth(), 2.0f);

    // Glass: a soft sheen on the upper half, an inner shadow at the top.
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.05f), area.getTopLeft(), juce::Colours::transparentWhite, { 0.0f, area.getCentreY() }, false });
    g.fillRect (area.withHeight (area.getCentreY()));
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.6f), area.getTopLeft(), juce::Colours::transparentBlack, { 0.0f, (float) height * 0.16f }, false });
    g.fillRect (area.withHeight ((float) height * 0.16f));
    // The clip has to go before the border is stroked, as it would cut off the half of the stroke
    // that lies outside the screen shape.
    g.restoreState();

    g.setColour (juce::Colours::black);
    g.strokePath (screen, juce::PathStrokeType (2.0f));
    return image;
}

juce::Image makeLockIndicator (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto area = juce::Rectangle<float> ((float) size, (float) size).reduced ((float) size * 0.06f);

    // The closed padlock of the menus, coloured, so the indicator and the
    // menu show the same lock.
    auto parts = shapes::padlockParts (false);
    // The fit is computed from the padlock's view box, not from the bounds of its pieces, so the
    // margins of the drawing are kept. At size 100 the area is 88 wide; 88 / 512 is the smaller
    // ratio, so the lock's box becomes 77 x 88, centred from x = 11.5.
    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit ({ 448.0f, 512.0f }, area);

    // One transform for all three pieces keeps them in register. They are changed in place, so the
    // combined path used for the shadow below is already in pixels.
    for (auto* path : { &parts.body, &parts.keyhole, &parts.shackle })
        path->applyTransform (fit);

    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), juce::roundToInt ((float) size * 0.06f), { 0, 1 })
        .drawForPath (g, parts.combined());

    const auto shackle = parts.shackle.getBounds();
    g.setGradientFill ({ colours::padlockShackle, shackle.getTopLeft(), colours::padlockShackle.darker (0.5f), shackle.getTopRight(), false });
    g.fillPath (parts.shackle);

    const auto body = parts.body.getBounds();
    g.setGradientFill ({ colours::padlockBody, body.getTopLeft(), colours::padlockShade, body.getBottomLeft(), false });
    g.fillPath (parts.body);
    g.setColour (colours::padlockShade.darker (0.4f));
    g.strokePath (parts.body, juce::PathStrokeType ((float) size * 0.025f));

    g.setColour (colours::padlockKeyhole);
    // The body was filled without a hole, so the keyhole must be painted after it to show.
    g.fillPath (parts.keyhole);
    return image;
}
} // namespace art
