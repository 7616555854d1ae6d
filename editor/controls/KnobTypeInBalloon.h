#pragma once

#include "editor/controls/WendleKnob.h"

namespace wendle
{
/** The type-in balloon: a rounded box holding a one-line editor above the
        knob. Return writes the parameter (without a change gesture) and shows
        the value the parameter took; Escape and losing the focus hide it
        after a moment. A child of the knob's displayParent. */
class WendleKnob::WendleSphereEditValueKnob : public juce::Component,
                                              public juce::Timer,
                                              public juce::TextEditor::Listener
{
public:
    WendleSphereEditValueKnob (WendleKnob& ownerKnob, float finalOpacity);
    ~WendleSphereEditValueKnob() override;

    void paint (juce::Graphics& g) override;

    /** The hide timer's expiry: fades out. */
    void timerCallback() override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    /** Places the balloon centred on the knob and shows the text, without
            a change notification. */
    void showWithText (const juce::String& newText);

    /** Stops the hide timer; from alpha 0 shows the balloon and fades it in.
            During a fade-out it ends the fade and shows the balloon fully. */
    void fadeIn();
    /** From above alpha 0: fades out and hides. */
    void fadeOut();

    WendleKnob* owner;
    juce::TextEditor editor;
    /** The alpha a fade-in reaches. */
    float opacity;
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleSphereEditValueKnob)
};
} // namespace wendle
