#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
/** A speech balloon: a rounded box with one line of centred text. Its owner
        fades it in with `animator`; a click on it (or `dismiss`) hides it at
        once, fades its image out on a proxy and tells the change listeners. */
class WendleSphere : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    explicit WendleSphere (float value);

    void setText (const juce::String& newText);

    /** Hides the balloon and sends a change message; a balloon that was
            never shown (alpha 0) is left alone. */
    void dismiss();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    juce::Font font;
    juce::String text;
    float value;
    /** Draws a pointed bubble over a fixed 100 x 20 body instead of the box. */
    bool showArrow = false;
    /** The balloon's fader; the owner also fades it in with it. */
    juce::ComponentAnimator animator;

private:
    juce::Rectangle<float> arrowBody;
    juce::Point<float> arrowTip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleSphere)
};
} // namespace wendle
