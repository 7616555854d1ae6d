#pragma once

#include "editor/spheres/SphereGlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One sphere of the display: a shaded circle whose diameter is `level` of
    the component's inner size and whose colour follows the sphere's filter. */
class EnvVisualizer : public juce::Component
{
public:
    EnvVisualizer();
    ~EnvVisualizer() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** Takes the colour for the body and its glow; repaints. */
    void setColour (juce::Colour newColour);

    /** Takes a new level without repainting; returns what the old and the
        new drawing cover, glow included, for the caller to repaint. */
    juce::Rectangle<int> setLevel (float newLevel);

    /** What a drawing at this level covers, glow included; empty at 0. */
    juce::Rectangle<int> drawnArea (float levelToDraw) const;

    /** 0 to 1: the fraction of the diameter drawn; 0 draws nothing. */
    float level = 0.0f;
    juce::Colour colour;
    float centreX = 1.0f;
    float centreY = 1.0f;
    float diameter = 1.0f;
    std::unique_ptr<SphereGlow> glow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvVisualizer)
};
