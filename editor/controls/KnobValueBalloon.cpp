/*
 * Shows the knob's value text in a box sized to fit it. updatePosition comes first and fadeIn
 * second, because a fade holds on to the bounds it started with. The class stops its hide timer
 * but leaves starting it to its user.
 */
#include "editor/controls/KnobValueBalloon.h"

#include "editor/controls/KnobBalloons.h"

#include <cmath>

namespace wendle
{
namespace
{
    constexpr int textPadding = 20;
    constexpr float heightPerFontHeight = 1.6f;
    constexpr int extraHeight = 3;
} // namespace

WendleKnob::WendleSphereKnob::WendleSphereKnob (WendleKnob& ownerKnob, float finalOpacity)
    : owner (&ownerKnob),
      font (ownerKnob.getLookAndFeel().getSliderPopupFont (ownerKnob)),
      opacity (finalOpacity)
{
    setAlwaysOnTop (true);
    setLookAndFeel (&ownerKnob.getLookAndFeel());
    setAlpha (0.0f);
    setVisible (false);
}

WendleKnob::WendleSphereKnob::~WendleSphereKnob()
{
    animator.cancelAllAnimations (false);
    setLookAndFeel (nullptr);
}

void WendleKnob::WendleSphereKnob::paint (juce::Graphics& g)
{
    knobBalloon::paintBox (g, getBounds(), *owner);

    g.setColour (owner->findColour (juce::TooltipWindow::textColourId, true));
    g.setFont (font);
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 1);
}

void WendleKnob::WendleSphereKnob::timerCallback()
{
    stopTimer();
    knobBalloon::fadeOut (*this, animator);
}

void WendleKnob::WendleSphereKnob::updatePosition (const juce::String& newText)
{
    // Jumping to the end state takes a running fade-out to alpha 0, which the fadeIn that follows
    // needs in order to show the balloon again.
    animator.cancelAnimation (this, true);
    text = newText;

    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (text));
    const auto knob = owner->getBounds();

    // Text 30 wide at a knob 40 wide starts (40 - 50) / 2 = -5 from the knob's left edge, before
    // the offset, in a box 30 + 20 + 1 = 51 wide.
    setBounds (knob.getX() + (knob.getWidth() - (textWidth + textPadding)) / 2 + (int) owner->balloonOffsetX,
               knobBalloon::getTop (*owner, owner->balloonOffsetY),
               textWidth + textPadding + 1,
               extraHeight + (int) (heightPerFontHeight * font.getHeight()));
    repaint();
}

void WendleKnob::WendleSphereKnob::fadeIn()
{
    stopTimer();
    knobBalloon::fadeIn (*this, animator, opacity);
}
} // namespace wendle
