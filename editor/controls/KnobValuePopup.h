#pragma once

#include "editor/controls/WendleKnob.h"

namespace wendle
{
/** The value popup of the popup display style: a bubble with an arrow
        pointing at the knob. It does not fade: when its hide timer fires, the
        knob deletes it, and the next use makes a new one. */
class WendleKnob::PopupDisplayComponent : public juce::BubbleComponent,
                                          public juce::Timer
{
public:
    PopupDisplayComponent (WendleKnob& ownerKnob, float finalOpacity);
    ~PopupDisplayComponent() override;

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

    /** The hide timer's expiry: the knob deletes the popup. */
    void timerCallback() override;

    /** Takes the text and places the bubble beside the knob. */
    void updatePosition (const juce::String& newText);

    WendleKnob* owner;
    juce::Font font;
    juce::String text;
    float opacity;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupDisplayComponent)
};
} // namespace wendle
