/*
 * Draws the knob's value in a bubble of constant opacity. The text decides the bubble's size, so
 * updatePosition stores it before asking for a new place, and the timer's expiry ends the object's
 * life through the knob.
 */
#include "editor/controls/KnobValuePopup.h"

#include <cmath>

namespace wendle
{
namespace
{
    constexpr int textPadding = 18;
    constexpr float heightPerFontHeight = 1.6f;
} // namespace

WendleKnob::PopupDisplayComponent::PopupDisplayComponent (WendleKnob& ownerKnob, float finalOpacity)
    : owner (&ownerKnob),
      font (ownerKnob.getLookAndFeel().getSliderPopupFont (ownerKnob)),
      opacity (finalOpacity)
{
    setAlwaysOnTop (true);
    setAllowedPlacement (ownerKnob.getLookAndFeel().getSliderPopupPlacement (ownerKnob));
    setLookAndFeel (&ownerKnob.getLookAndFeel());
    setAlpha (opacity);
}

WendleKnob::PopupDisplayComponent::~PopupDisplayComponent()
{
    setLookAndFeel (nullptr);
}

void WendleKnob::PopupDisplayComponent::getContentSize (int& width, int& height)
{
    // Text 30 wide in a font 10 high gives 30 + 18 = 48 by 16.
    width = (int) std::ceil (font.getStringWidthFloat (text)) + textPadding;
    height = (int) (font.getHeight() * heightPerFontHeight);
}

void WendleKnob::PopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner->findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, juce::Rectangle<int> (width, height), juce::Justification::centred, 1);
}

void WendleKnob::PopupDisplayComponent::timerCallback()
{
    stopTimer();
    // This deletes the object itself, so no member may be used after it.
    owner->valuePopup.reset();
}

void WendleKnob::PopupDisplayComponent::updatePosition (const juce::String& newText)
{
    text = newText;
    // The bubble calls getContentSize in here and so measures the text just stored.
    setPosition (owner, owner->popupDistance, owner->popupArrowSize);
    repaint();
}
} // namespace wendle
