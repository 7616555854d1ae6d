/*
 * Fills the whole component with a horizontal gradient, white to black until the public gradient
 * member is replaced.
 */
#include "editor/spheres/EnvBackground.h"

#include "editor/design/PanelLayout.h"

EnvBackground::EnvBackground()
    : gradient (juce::ColourGradient::horizontal (juce::Colours::white, 0.0f, juce::Colours::black, (float) design::layout::sphereStrip.getWidth()))
{
}

void EnvBackground::paint (juce::Graphics& g)
{
    g.setGradientFill (gradient);
    g.fillAll();
}
