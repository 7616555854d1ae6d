#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image component that keeps its image resampled to the device pixels it
        covers, so a repaint copies pixels instead of resampling the image again.
        It copies only where the copy lands on whole device pixels at the scale
        the component knows it is shown at; anywhere else it resamples as
        juce::ImageComponent does, so every drawing looks the same. */
class PixelAlignedImage : public juce::ImageComponent
{
public:
    PixelAlignedImage() = default;

    void paint (juce::Graphics& g) override;

    /** Whether a paint that lands on whole device pixels copies the kept image;
            off, every paint resamples. */
    bool keepsResampledImage = true;

private:
    float deviceScale() const;
    juce::Point<float> deviceTopLeft() const;
    const juce::Image& resampledFor (float scale);

    juce::Image resampled, resampledFrom;
    float resampledScale = 0.0f;
    juce::Rectangle<int> resampledBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PixelAlignedImage)
};
