/*
 * Paints knob pictures into one tall transparent image, frame below frame. Both public functions
 * give makeStrip a callback that draws a single frame; makeStrip owns the image, clips to the
 * frame and passes its rectangle. The callback builds a KnobGeometry from that rectangle, so the
 * measures follow the frame width, and paints from back to front: arc or dots, then the body, then
 * the pointer.
 */
#include "tools/artwork/KnobArt.h"

#include "tools/artwork/ArtStyle.h"

namespace art
{
namespace
{
    // Measures are fractions of the frame width, but the arc is at least 1.6 pixels thick, which
    // takes effect below a size of 32. At size 100 the arc has radius 43.5 and thickness 5, so its
    // outer side reaches 46 and leaves 4 pixels for the glow; the body ends at 34.5.
    struct KnobGeometry
    {
        explicit KnobGeometry (juce::Rectangle<float> frame)
            : centre (frame.getCentre()),
              size (frame.getWidth()),
              arcRadius (size * 0.435f),
              arcThickness (juce::jmax (1.6f, size * 0.05f)),
              bodyRadius (size * 0.345f)
        {
        }

        juce::Point<float> centre;
        // Members initialise in the order declared here, and the radii and the thickness are
        // computed from size, so size must stay ahead of them.
        float size, arcRadius, arcThickness, bodyRadius;
    };

    juce::Path circle (juce::Point<float> centre, float radius)
    {
        juce::Path path;
        path.addEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
        return path;
    }

    juce::Path arc (const KnobGeometry& k, float fromAngle, float toAngle)
    {
        juce::Path path;
        path.addCentredArc (k.centre.x, k.centre.y, k.arcRadius, k.arcRadius, 0.0f, fromAngle, toAngle, true);
        return path;
    }

    void drawBody (juce::Graphics& g, const KnobGeometry& k)
    {
        const auto body = circle (k.centre, k.bodyRadius);
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), juce::roundToInt (k.size * 0.07f), { 0, juce::roundToInt (k.size * 0.03f) })
            .drawForPath (g, body);

        const auto top = k.centre.translated (0.0f, -k.bodyRadius);
        const auto bottom = k.centre.translated (0.0f, k.bodyRadius);
        g.setGradientFill ({ colours::knobTop, top, colours::knobBottom, bottom, false });
        g.fillPath (body);

        // A slightly dished face inside the skirt reads as a machined cap.
        const auto faceRadius = k.bodyRadius * 0.84f;
        g.setGradientFill ({ colours::knobFaceBottom, k.centre.translated (0.0f, -faceRadius), colours::knobFaceTop, k.centre.translated (0.0f, faceRadius), false });
        g.fillPath (circle (k.centre, faceRadius));

        const auto edge = juce::jmax (1.0f, k.size * 0.012f);
        g.setColour (colours::knobEdge);
        // A stroke spreads half its width to each side, so this ring is drawn half an edge inwards
        // and its outer side lands on bodyRadius. The rim below lies 1.5 edges in, just inside the
        // ring, and spans 72 degrees to each side of the top.
        g.strokePath (circle (k.centre, k.bodyRadius - 0.5f * edge), juce::PathStrokeType (edge));

        juce::Path rim;
        rim.addCentredArc (k.centre.x, k.centre.y, k.bodyRadius - 1.5f * edge, k.bodyRadius - 1.5f * edge, 0.0f, -0.4f * juce::MathConstants<float>::pi, 0.4f * juce::MathConstants<float>::pi, true);
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.strokePath (rim, juce::PathStrokeType (edge, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawPointer (juce::Graphics& g, const KnobGeometry& k, float angle, float inner, float outer)
    {
        juce::Path pointer;
        pointer.startNewSubPath (pointOnCircle (k.centre, k.bodyRadius * inner, angle));
        pointer.lineTo (pointOnCircle (k.centre, k.bodyRadius * outer, angle));
        const auto width = juce::jmax (1.6f, k.size * 0.042f);

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (pointer, juce::PathStrokeType (width * 1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (colours::pointer);
        g.strokePath (pointer, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawValueArc (juce::Graphics& g, const KnobGeometry& k, float proportion)
    {
        const auto stroke = juce::PathStrokeType (k.arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (colours::track);
        g.strokePath (arc (k, knobStartAngle, knobEndAngle), stroke);

        // The first frame shows the bare track; going on would stroke and light an arc of no
        // length.
        if (proportion <= 0.0f)
            return;

        const auto value = arc (k, knobStartAngle, knobAngle (proportion));
        juce::Path lit;
        stroke.createStrokedPath (lit, value);
        drawGlow (g, lit, colours::accent.withAlpha (0.45f), k.size * 0.05f);
        g.setColour (colours::accent);
        g.fillPath (lit);
    }

    juce::Image makeStrip (int size, int numFrames, const std::function<void (juce::Graphics&, juce::Rectangle<float>, int)>& drawFrame)
    {
        juce::Image strip (juce::Image::ARGB, size, size * numFrames, true);

        for (int frame = 0; frame < numFrames; ++frame)
        {
            // Each frame gets its own context because clips only ever shrink: in a shared one, the
            // second frame's clip would be empty. The clip keeps glows and shadows out of the
            // neighbouring frames. At size 64, frame 2 covers rows 128 to 191.
            juce::Graphics g (strip);
            g.reduceClipRegion (0, frame * size, size, size);
            drawFrame (g, juce::Rectangle<int> (0, frame * size, size, size).toFloat(), frame);
        }

        return strip;
    }
} // namespace

juce::Image makeKnobFilmstrip (int size, int numFrames)
{
    return makeStrip (size, numFrames, [numFrames] (juce::Graphics& g, juce::Rectangle<float> area, int frame)
                      {
            const KnobGeometry k (area);
            // Dividing by numFrames - 1 lets the last frame reach exactly 1, so at least two
            // frames are needed. With 101 frames, frame 50 gives 0.5.
            const auto proportion = (float) frame / (float) (numFrames - 1);
            drawValueArc (g, k, proportion);
            drawBody (g, k);
            drawPointer (g, k, knobAngle (proportion), 0.38f, 0.8f); });
}

juce::Image makeSphereCountFilmstrip (int size, int maxSpheres)
{
    return makeStrip (size, maxSpheres, [maxSpheres] (juce::Graphics& g, juce::Rectangle<float> area, int frame)
                      {
            const KnobGeometry k (area);
            const auto proportion = (float) frame / (float) (maxSpheres - 1);

            for (int dot = 0; dot < maxSpheres; ++dot)
            {
                const auto centre = pointOnCircle (k.centre, k.arcRadius, knobAngle ((float) dot / (float) (maxSpheres - 1)));
                const auto spot = circle (centre, k.arcThickness * 0.95f);

                // Frame 0 stands for one sphere, so dots up to and including the frame number are
                // lit. With maxSpheres 8, frame 2 lights three dots, turns the pointer to 2/7 of
                // the travel, where the last lit dot is, and prints 3.
                if (dot <= frame)
                {
                    drawGlow (g, spot, colours::accent.withAlpha (0.5f), k.size * 0.05f);
                    g.setColour (colours::accent);
                }
                else
                {
                    g.setColour (colours::track);
                }

                g.fillPath (spot);
            }

            drawBody (g, k);
            // The pointer is kept short and near the rim to leave the middle of the cap free for
            // the number.
            drawPointer (g, k, knobAngle (proportion), 0.72f, 0.86f);

            g.setColour (colours::pointer);
            g.setFont (juce::Font (boldTypeface()).withHeight (k.size * 0.25f));
            g.drawText (juce::String (frame + 1), area.withSizeKeepingCentre (k.size * 0.5f, k.size * 0.3f),
                        juce::Justification::centred, false); });
}
} // namespace art
