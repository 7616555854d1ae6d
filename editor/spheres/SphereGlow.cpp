#include "editor/spheres/SphereGlow.h"

namespace
{
// The area holding any pixel that is not fully transparent; empty when none is.
juce::Rectangle<int> drawnArea (const juce::Image::BitmapData& pixels)
{
    int left = pixels.width, top = pixels.height, right = 0, bottom = 0;

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            if (reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() != 0)
            {
                left = std::min (left, x);
                right = std::max (right, x + 1);
                top = std::min (top, y);
                bottom = std::max (bottom, y + 1);
            }
        }
    }

    return right > left ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
}
} // namespace

void SphereGlow::setGlowProperties (float newRadius, juce::Colour newColour)
{
    if (newRadius != radius)
        kernelScale = 0.0f;

    radius = newRadius;
    colour = newColour;
    juce::GlowEffect::setGlowProperties (newRadius, newColour);
}

void SphereGlow::prepareKernel (float scaleFactor)
{
    if (scaleFactor == kernelScale)
        return;

    // The kernel JUCE's glow builds, applied to the alpha channel in the same
    // order of sums, so every value rounds as it does there.
    kernelScale = scaleFactor;
    kernelSize = juce::roundToInt (radius * scaleFactor * 2.0f);
    juce::ImageConvolutionKernel kernel (kernelSize);
    kernel.createGaussianBlur (radius);
    kernel.rescaleAllValues (radius);
    weights.clear();

    for (int yy = 0; yy < kernelSize; ++yy)
        for (int xx = 0; xx < kernelSize; ++xx)
            weights.push_back (kernel.getKernelValue (xx, yy));
}

void SphereGlow::prepareBlurBuffer (int width, int height)
{
    if (blurred.getWidth() != width || blurred.getHeight() != height)
        blurred = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    else if (! lastBlurredArea.isEmpty())
        blurred.clear (lastBlurredArea);

    lastBlurredArea = {};
}

void SphereGlow::applyEffect (juce::Image& image, juce::Graphics& g, float scaleFactor, float alpha)
{
    jassert (image.getFormat() == juce::Image::ARGB);

    prepareKernel (scaleFactor);
    prepareBlurBuffer (image.getWidth(), image.getHeight());

    juce::Rectangle<int> drawn, area;

    {
        const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
        drawn = drawnArea (source);

        if (drawn.isEmpty())
            return;

        // Beyond the kernel's reach of the drawing every sum is zero, and a
        // fully transparent pixel leaves what is beneath as it is: only this
        // much is blurred and drawn.
        area = drawn.expanded (kernelSize).getIntersection (blurred.getBounds());
        const juce::Image::BitmapData destination (blurred, juce::Image::BitmapData::writeOnly);
        const auto size = kernelSize;
        const auto centre = size >> 1;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            // Only the taps on drawn pixels: every other one adds exactly zero.
            const auto firstRow = std::max (0, drawn.getY() - y + centre);
            const auto endRow = std::min (size, drawn.getBottom() - y + centre);

            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto firstColumn = std::max (0, drawn.getX() - x + centre);
                const auto endColumn = std::min (size, drawn.getRight() - x + centre);
                float sum = 0.0f;

                for (int yy = firstRow; yy < endRow; ++yy)
                {
                    const auto* sourceAlpha = source.getPixelPointer (x - centre + firstColumn, y + yy - centre) + juce::PixelARGB::indexA;
                    const auto* rowWeights = weights.data() + yy * size;

                    for (int xx = firstColumn; xx < endColumn; ++xx, sourceAlpha += source.pixelStride)
                        sum += rowWeights[xx] * *sourceAlpha;
                }

                reinterpret_cast<juce::PixelARGB*> (destination.getPixelPointer (x, y))->setARGB ((juce::uint8) std::min (0xff, juce::roundToInt (sum)), 0, 0, 0);
            }
        }
    }

    lastBlurredArea = area;

    // At a fractional device position JUCE resamples, reading a pixel beyond
    // each edge: a transparent margin keeps those reads as they are in the
    // whole image.
    const auto withMargin = [&image] (juce::Rectangle<int> r)
    { return r.expanded (2).getIntersection (image.getBounds()); };
    const auto glowArea = withMargin (area);
    const auto imageArea = withMargin (drawn);

    g.setColour (colour.withMultipliedAlpha (alpha));
    g.drawImageAt (blurred.getClippedImage (glowArea), glowArea.getX(), glowArea.getY(), true);

    g.setOpacity (alpha);
    g.drawImageAt (image.getClippedImage (imageArea), imageArea.getX(), imageArea.getY(), false);
}
