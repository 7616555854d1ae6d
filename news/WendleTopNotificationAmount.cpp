/*
 * Paints a count as a filled rounded rectangle with the number centred on it. paint() reads the
 * public count, colours and corner size anew each time, so code that changes them must also ask
 * for a repaint.
 */
#include "news/WendleTopNotificationAmount.h"

namespace wendle
{
namespace
{
    constexpr float textHeight = 12.0f;
} // namespace

WendleTopNotificationAmount::WendleTopNotificationAmount()
{
    setInterceptsMouseClicks (false, false);
}

void WendleTopNotificationAmount::paint (juce::Graphics& g)
{
    if (count <= 0)
        return;

    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (fillColour);
    // The fill leaves one pixel free on each side; jmax keeps the size at zero when the component
    // is under two pixels wide or high.
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2), (float) cornerSize);

    // Two digits and more are squeezed to fit rather than wrapped.
    g.setColour (textColour);
    g.setFont (juce::Font (textHeight, juce::Font::plain));
    g.drawFittedText (juce::String (count), 2, 2, juce::jmax (0, width - 4), juce::jmax (0, height - 4), juce::Justification::centred, 1);
}
} // namespace wendle
