#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's glow, without offset, with the same pixels, drawn for a fraction of the cost: the
    blur is only needed for its alpha channel, which tints the glow colour,
    and only around what the sphere has drawn, so the rest is never computed.
    The sphere repaints on every level change, ten of them at once. */
class SphereGlow : public juce::GlowEffect
{
public:
    void setGlowProperties (float newRadius, juce::Colour newColour);

    void applyEffect (juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor, float alpha) override;

private:
    // The kernel for the last scale, and the blurred alpha kept for the next
    // paint of the same size, cleared only where the last one wrote.
    void prepareKernel (float scaleFactor);
    void prepareBlurBuffer (int width, int height);

    float radius = 2.0f;
    juce::Colour colour;
    int kernelSize = 0;
    float kernelScale = 0.0f;
    std::vector<float> weights;
    juce::Image blurred;
    juce::Rectangle<int> lastBlurredArea;
};
