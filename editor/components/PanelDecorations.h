#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The grey rounded backdrop behind a section header. */
class LabelBackground : public juce::Component
{
public:
    LabelBackground();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelBackground)
};

/** The dark framed panel behind the sphere column, inset 6 px from its bounds. */
class BlackBox : public juce::Component
{
public:
    BlackBox();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlackBox)
};

/** A connector line between controls: down the right edge, along the bottom
    edge, ending in a dot at the bottom-left. */
class Link : public juce::Component
{
public:
    Link();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Link)
};
