#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
/** A filled rounded frame with a dark inner and a lighter outer outline
        whose bottom edge shows one pixel below the inner one. The top bar uses
        two as frames behind its buttons; clicks go through to what lies below. */
class WendleTopBox : public juce::Component
{
public:
    WendleTopBox();

    void paint (juce::Graphics& g) override;

    int cornerRadius = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour innerOutlineColour { 0xff000000 };
    juce::Colour outerOutlineColour { 0xff1f2122 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleTopBox)
};

/** The same frame as WendleTopBox, buffered to an image, with its own
        animator for fading it. */
class RoundedBox : public juce::Component
{
public:
    RoundedBox();

    void paint (juce::Graphics& g) override;

    int cornerRadius = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour innerOutlineColour { 0xff000000 };
    juce::Colour outerOutlineColour { 0xff1f2122 };
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBox)
};
} // namespace wendle
