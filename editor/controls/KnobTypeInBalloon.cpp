/*
 * Runs the text editor that opens at a knob: text is placed and filled in, faded into view,
 * committed on Return and faded out by a one-shot hide timer. Showing takes two steps,
 * showWithText for bounds and text, then fadeIn for visibility. Escape and focus loss only start
 * the timer, whose expiry calls fadeOut.
 */
#include "editor/controls/KnobTypeInBalloon.h"

#include "editor/controls/KnobBalloons.h"
#include "editor/design/Palette.h"

namespace wendle
{
namespace
{
    constexpr int minimumWidth = 50;
    constexpr int balloonHeight = 28;
    constexpr int editorTop = -2;
    constexpr float editorFontHeight = 14.0f;
    constexpr int escapeHideMilliseconds = 250;
    constexpr int focusLostHideMilliseconds = 500;
} // namespace

WendleKnob::WendleSphereEditValueKnob::WendleSphereEditValueKnob (WendleKnob& ownerKnob, float finalOpacity)
    : owner (&ownerKnob),
      editor (juce::String()),
      opacity (finalOpacity)
{
    setAlwaysOnTop (true);
    // The balloon is not a child of the knob, so it would not inherit the knob's look-and-feel.
    setLookAndFeel (&ownerKnob.getLookAndFeel());
    // knobBalloon::fadeIn starts a fade only from alpha 0; at the default alpha of 1 the balloon
    // would stay hidden.
    setAlpha (0.0f);
    setVisible (false);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (editor);
    editor.setJustification (juce::Justification::centred);
    editor.setText ("0", false);
    editor.addListener (this);
    editor.setWantsKeyboardFocus (true);
    editor.setFont (juce::Font (editorFontHeight));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (design::palette::darkText));
}

WendleKnob::WendleSphereEditValueKnob::~WendleSphereEditValueKnob()
{
    editor.removeListener (this);
    animator.cancelAllAnimations (false);
    setLookAndFeel (nullptr);
}

void WendleKnob::WendleSphereEditValueKnob::paint (juce::Graphics& g)
{
    knobBalloon::paintBox (g, getBounds(), *owner);
}

void WendleKnob::WendleSphereEditValueKnob::timerCallback()
{
    fadeOut();
    // JUCE timers repeat until stopped.
    stopTimer();
}

void WendleKnob::WendleSphereEditValueKnob::textEditorReturnKeyPressed (juce::TextEditor&)
{
    auto* knobParameter = owner->parameter;

    if (knobParameter == nullptr)
        return;

    // The text becomes a normalised value before it reaches the host.
    knobParameter->setValueNotifyingHost (knobParameter->getValueForText (editor.getText()));

    // Whatever was typed, the balloon shows what the parameter made of it.
    editor.setText (knobParameter->getText (knobParameter->getValue(), WendleKnob::typeInTextLength), false);
    editor.grabKeyboardFocus();
    editor.moveCaretToEnd();
}

void WendleKnob::WendleSphereEditValueKnob::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    startTimer (escapeHideMilliseconds);
}

void WendleKnob::WendleSphereEditValueKnob::textEditorFocusLost (juce::TextEditor&)
{
    // Restarts a countdown already begun by Escape, with the longer delay.
    startTimer (focusLostHideMilliseconds);
}

void WendleKnob::WendleSphereEditValueKnob::showWithText (const juce::String& newText)
{
    const auto knob = owner->getBounds();
    const auto width = owner->editBalloonWidth > 0 ? owner->editBalloonWidth : juce::jmax (minimumWidth, knob.getWidth());

    // Centres on the knob in its parent's coordinates: a knob at x 100, 40 wide, with no offset or
    // set width gives width 50 and x 95.
    setBounds (knob.getX() + (int) owner->balloonOffsetX - (width - knob.getWidth()) / 2,
               knobBalloon::getTop (*owner, owner->balloonOffsetY),
               width,
               balloonHeight);
    editor.setBounds (0, editorTop, width, balloonHeight);
    editor.setText (newText, false);
    repaint();
}

void WendleKnob::WendleSphereEditValueKnob::fadeIn()
{
    // A hide still pending from Escape or focus loss would otherwise close the reopened balloon.
    stopTimer();
    knobBalloon::fadeIn (*this, animator, opacity);
}

void WendleKnob::WendleSphereEditValueKnob::fadeOut()
{
    knobBalloon::fadeOut (*this, animator);
}
} // namespace wendle
