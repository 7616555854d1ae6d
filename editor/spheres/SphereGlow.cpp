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
    radius = newRadius;
    colour = newColour;
    juce::GlowEffect::setGlowProperties (newRadius, newColour);
}

void SphereGlow::applyEffect (juce::Image& image, juce::Graphics& g, float scaleFactor, float alpha)
{
    jassert (image.getFormat() == juce::Image::ARGB);

    juce::Image blurred (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);

    // The kernel JUCE's glow builds, applied to the alpha channel in the same
    // order of sums, so every value rounds as it does there.
    const auto size = juce::roundToInt (radius * scaleFactor * 2.0f);
    juce::ImageConvolutionKernel kernel (size);
    kernel.createGaussianBlur (radius);
    kernel.rescaleAllValues (radius);

    std::vector<float> weights;

    for (int yy = 0; yy < size; ++yy)
        for (int xx = 0; xx < size; ++xx)
            weights.push_back (kernel.getKernelValue (xx, yy));

    {
        const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData destination (blurred, juce::Image::BitmapData::writeOnly);

        // Beyond the kernel's reach of the drawing every sum is zero, as it is
        // in the cleared image.
        const auto reach = size;
        const auto area = drawnArea (source).expanded (reach).getIntersection (blurred.getBounds());
        const auto centre = size >> 1;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                float sum = 0.0f;

                for (int yy = 0; yy < size; ++yy)
                {
                    const auto sy = y + yy - centre;

                    if (sy >= source.height)
                        break;

                    if (sy < 0)
                        continue;

                    const auto* alphas = source.getLinePointer (sy) + juce::PixelARGB::indexA;
                    const auto* rowWeights = weights.data() + yy * size;

                    for (int xx = 0; xx < size; ++xx)
                    {
                        const auto sx = x + xx - centre;

                        if (sx >= source.width)
                            break;

                        if (sx >= 0)
                            sum += rowWeights[xx] * alphas[sx * source.pixelStride];
                    }
                }

                reinterpret_cast<juce::PixelARGB*> (destination.getPixelPointer (x, y))->setARGB ((juce::uint8) std::min (0xff, juce::roundToInt (sum)), 0, 0, 0);
            }
        }
    }

    g.setColour (colour.withMultipliedAlpha (alpha));
    g.drawImageAt (blurred, 0, 0, true);

    g.setOpacity (alpha);
    g.drawImageAt (image, 0, 0, false);
}
