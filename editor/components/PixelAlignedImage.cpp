/*
 * Each paint first checks whether a cached copy would land exactly on device pixels. If so, it
 * draws the copy, which is rebuilt when an input has changed; otherwise it falls back to the base
 * class's painting.
 */
#include "editor/components/PixelAlignedImage.h"

#include <cmath>

namespace
{
// Below what one 8-bit level of a resampled pixel could show.
constexpr float pixelTolerance = 0.001f;

bool isOnWholePixels (juce::Point<float> topLeft)
{
    const auto isWhole = [] (float value)
    { return std::abs (value - std::round (value)) < pixelTolerance; };
    return isWhole (topLeft.x) && isWhole (topLeft.y);
}
} // namespace

float PixelAlignedImage::deviceScale() const
{
    return juce::Component::getApproximateScaleFactorForComponent (this);
}

juce::Point<float> PixelAlignedImage::deviceTopLeft() const
{
    // The top-level component's origin is a whole device pixel; what lies
    // between it and this component (positions, the editor's zoom) may not be.
    auto* topLevel = getTopLevelComponent();
    // The offset is measured in the top-level component's units, then multiplied by that
    // component's scale to give device pixels.
    return topLevel->getLocalPoint (this, juce::Point<float>()) * juce::Component::getApproximateScaleFactorForComponent (topLevel);
}

const juce::Image& PixelAlignedImage::resampledFor (float scale)
{
    const auto& shown = getImage();

    // All four inputs of the copy are compared. Images compare by their shared pixel data, so
    // drawing into the same image is not noticed here.
    if (resampled.isNull() || scale != resampledScale || shown != resampledFrom || getLocalBounds() != resampledBounds)
    {
        resampledScale = scale;
        resampledFrom = shown;
        resampledBounds = getLocalBounds();
        // Sized in device pixels: a 100 x 40 component at scale 1.5 gets a 150 x 60 copy.
        resampled = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) getWidth() * scale), juce::roundToInt ((float) getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (resampled);
        g.addTransform (juce::AffineTransform::scale (scale));
        juce::ImageComponent::paint (g);
    }

    return resampled;
}

void PixelAlignedImage::paint (juce::Graphics& g)
{
    const auto scale = deviceScale();
    // Differs when the component is drawn into a context of another scale, such as a snapshot.
    const auto paintedAtKnownScale = std::abs (g.getInternalContext().getPhysicalPixelScaleFactor() - scale) < pixelTolerance;

    if (! keepsResampledImage || getImage().isNull() || ! paintedAtKnownScale || ! isOnWholePixels (deviceTopLeft()))
    {
        juce::ImageComponent::paint (g);
        return;
    }

    g.setOpacity (1.0f);
    // The inverse scale cancels the context's own, so one copy pixel meets one device pixel.
    g.drawImageTransformed (resampledFor (scale), juce::AffineTransform::scale (1.0f / scale));
}
