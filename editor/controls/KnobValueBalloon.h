#pragma once

#include "editor/controls/WendleKnob.h"

namespace wendle
{
/** The value balloon: a rounded box with the knob's value text above the
        knob, faded in while the knob is touched and out a moment later. A
        child of the knob's displayParent, placed from the knob's bounds. */
class WendleKnob::WendleSphereKnob : public juce::Component,
                                     public juce::Timer
{
public:
    WendleSphereKnob (WendleKnob& ownerKnob, float finalOpacity);
    ~WendleSphereKnob() override;

    void paint (juce::Graphics& g) override;

    /** The hide timer's expiry: fades out. */
    void timerCallback() override;

    /** Ends any running fade at its final state, takes the text and sizes
            the balloon to it, centred on the knob. */
    void updatePosition (const juce::String& newText);

    /** Stops the hide timer; from alpha 0 shows the balloon and fades it in. */
    void fadeIn();

    juce::ComponentAnimator animator;
    WendleKnob* owner;
    juce::Font font;
    juce::String text;
    /** The alpha a fade-in reaches. */
    float opacity;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleSphereKnob)
};
} // namespace wendle
