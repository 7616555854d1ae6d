/*
 * Paints a translucent sheet with a dashed border and a caption, whose dots the timer callback
 * advances before asking for a repaint.
 */
#include "editor/components/LoadingOverlay.h"

#include "editor/look/WendleLookAndFeel.h"

namespace wendle
{
LoadingOverlay::LoadingOverlay()
{
    setAlwaysOnTop (true);
}

void LoadingOverlay::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (juce::Colour (0xffc9c9c9).withAlpha (0.55f));

    g.setFont (juce::Font (50.0f));
    g.setColour (juce::Colour (colours::darkText).brighter (0.15f));
    // The word is right-aligned to the x where the dots begin, so it stays still as they grow. At
    // width 480 both meet at x = 290.
    g.drawText ("Loading", juce::Rectangle<int> (0, h / 2 - 25, w / 2 + 50, 50), juce::Justification::right, true);
    g.drawText (dots, juce::Rectangle<int> (w / 2 + 50, h / 2 - 25, w / 2, 50), juce::Justification::left, true);

    const float dashes[] = { 12.0f, 12.0f };
    const auto left = 7.0f;
    const auto top = 7.0f;
    const auto right = (float) w - 7.0f;
    const auto bottom = (float) h - 7.0f;

    const juce::Line<float> frame[] = {
        { left, top, right, top },
        { right, top, right, bottom },
        { right, bottom, left, bottom },
        { left, bottom, left, top },
    };

    for (const auto& line : frame)
        g.drawDashedLine (line, dashes, juce::numElementsInArray (dashes), 5.0f);
}

void LoadingOverlay::timerCallback()
{
    dots += ".";

    // The cycle has four states: one dot, two, three, then none, because the fourth dot clears the
    // string.
    if (dots.length() > 3)
        dots.clear();

    repaint();
}
} // namespace wendle
