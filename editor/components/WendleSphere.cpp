/*
 * Starts hidden at alpha 0 and waits for its owner to fade it in through the public animator.
 * Clicking it leads to dismiss(), which hides it and notifies listeners. Painting has two forms, a
 * plain box that fills the bounds or a fixed-size bubble with an arrow.
 */
#include "editor/components/WendleSphere.h"

namespace wendle
{
namespace
{
    constexpr float cornerSize = 4.0f;
    constexpr int fadeMilliseconds = 300;
} // namespace

WendleSphere::WendleSphere (float initialValue)
    : value (initialValue)
{
    setAlwaysOnTop (true);
    // Zero alpha doubles as the mark that dismiss() tests to see whether there is anything to
    // hide.
    setAlpha (0.0f);
    setVisible (false);

    constexpr float bodyWidth = 100.0f;
    constexpr float bodyHeight = 20.0f;
    constexpr float arrowHeight = 10.0f;
    constexpr float tipFromLeft = 12.5f;

    arrowBody = { 0.0f, 0.0f, bodyWidth, bodyHeight };
    arrowTip = { tipFromLeft, bodyHeight + arrowHeight };
}

void WendleSphere::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void WendleSphere::dismiss()
{
    if (getAlpha() == 0.0f)
        return;

    // The proxy plays the fade while the balloon itself is hidden at once.
    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeMilliseconds, true, 1.0, 1.0);

    setVisible (false);
    // Delivered asynchronously, so listeners run after the balloon has been hidden.
    sendChangeMessage();
}

void WendleSphere::mouseDown (const juce::MouseEvent&)
{
    dismiss();
}

void WendleSphere::paint (juce::Graphics& g)
{
    auto textArea = getLocalBounds();

    if (showArrow)
    {
        juce::Path bubble;
        // Extending the body's bottom from 20 to 30 gives the bubble an area that holds both the
        // body and the tip at (12.5, 30).
        bubble.addBubble (arrowBody, arrowBody.withBottom (arrowTip.y), arrowTip, cornerSize, 5.0f);

        g.setColour (findColour (juce::BubbleComponent::backgroundColourId));
        g.fillPath (bubble);
        g.setColour (findColour (juce::BubbleComponent::outlineColourId));
        g.strokePath (bubble, juce::PathStrokeType (1.2f));

        // The text is centred in the 100 x 20 body, leaving the arrow's strip free.
        textArea = arrowBody.toNearestInt();
    }
    else
    {
        const auto box = getLocalBounds().toFloat().reduced (0.5f);

        g.setColour (findColour (juce::BubbleComponent::backgroundColourId));
        g.fillRoundedRectangle (box, cornerSize);
        g.setColour (findColour (juce::BubbleComponent::outlineColourId));
        g.drawRoundedRectangle (box, cornerSize, 1.0f);
    }

    g.setFont (font);
    // Passing true lets the lookup go up through the parents, so a colour set on an owner applies
    // here too.
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, textArea, juce::Justification::centred, 1);
}
} // namespace wendle
