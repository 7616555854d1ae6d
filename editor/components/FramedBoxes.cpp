/*
 * Two click-through boxes share one frame painter and differ in caching: RoundedBox keeps its
 * drawing in an image, while WendleTopBox paints directly.
 */
#include "editor/components/FramedBoxes.h"

namespace wendle
{
namespace
{
    void paintFrame (juce::Graphics& g,
                     juce::Rectangle<int> bounds,
                     int cornerRadius,
                     juce::Colour fill,
                     juce::Colour innerOutline,
                     juce::Colour outerOutline)
    {
        const auto w = (float) bounds.getWidth();
        const auto h = (float) bounds.getHeight();
        const auto radius = (float) cornerRadius;

        // The order matters, as the inner outline must cover the outer one except at the bottom.
        // At height 30 the fill and inner outline end at y = 28 and the outer outline at 29.
        g.setColour (fill);
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, radius);

        g.setColour (outerOutline);
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, radius, 1.0f);

        g.setColour (innerOutline);
        g.drawRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 3.0f, radius, 1.0f);
    }
} // namespace

WendleTopBox::WendleTopBox()
{
    setInterceptsMouseClicks (false, false);
}

void WendleTopBox::paint (juce::Graphics& g)
{
    paintFrame (g, getLocalBounds(), cornerRadius, fillColour, innerOutlineColour, outerOutlineColour);
}

RoundedBox::RoundedBox()
{
    setInterceptsMouseClicks (false, false);
    // After a change to the public colours or radius, the buffered image stays as it was until
    // repaint() is called.
    setBufferedToImage (true);
}

void RoundedBox::paint (juce::Graphics& g)
{
    paintFrame (g, getLocalBounds(), cornerRadius, fillColour, innerOutlineColour, outerOutlineColour);
}
} // namespace wendle
