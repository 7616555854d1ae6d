#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The strip behind the spheres: a horizontal gradient from the first
    sphere's colour to the last one's. */
class EnvBackground : public juce::Component
{
public:
    EnvBackground();

    void paint (juce::Graphics& g) override;

    juce::ColourGradient gradient;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvBackground)
};
