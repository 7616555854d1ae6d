/*
 * Three passive shapes drawn from the component's current size and cached as images, so they are
 * redrawn only when something invalidates them. The two backdrops let clicks through to the
 * controls and ask for a repaint whenever their size changes.
 */
#include "editor/components/PanelDecorations.h"

#include "editor/design/Palette.h"
#include "editor/look/WendleLookAndFeel.h"

LabelBackground::LabelBackground()
{
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

void LabelBackground::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (design::palette::headerBar));
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 5.0f);
}

void LabelBackground::resized()
{
    repaint();
}

BlackBox::BlackBox()
{
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

void BlackBox::paint (juce::Graphics& g)
{
    // Clamped so that a box narrower or lower than 12 px gives an empty panel, not a negative
    // size: a width of 10 becomes 0.
    const juce::Rectangle<float> panel (6.0f,
                                        6.0f,
                                        (float) juce::jmax (getWidth() - 12, 0),
                                        (float) juce::jmax (getHeight() - 12, 0));

    g.setColour (juce::Colour (design::palette::columnFill).withAlpha (design::palette::columnFillAlpha));
    g.fillRoundedRectangle (panel, 7.0f);

    g.setColour (juce::Colour (design::palette::columnOutline).withAlpha (design::palette::columnOutlineAlpha));
    g.drawRoundedRectangle (panel, 7.0f, 1.0f);
}

void BlackBox::resized()
{
    repaint();
}

Link::Link()
{
    setBufferedToImage (true);
}

void Link::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    juce::Path line;
    // Kept 2 to 3 px inside the bounds so that the 1.25 px stroke is not clipped.
    line.startNewSubPath (w - 2.0f, 2.0f);
    line.lineTo (w - 2.0f, h - 3.0f);
    line.lineTo (2.0f, h - 3.0f);

    g.setColour (juce::Colour (wendle::colours::lightGrey));
    g.strokePath (line, juce::PathStrokeType (1.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    // The 4 px dot is centred at (3, h - 3), so it sits on the horizontal line and covers its end
    // at x = 2.
    g.fillEllipse (1.0f, h - 5.0f, 4.0f, 4.0f);
}
