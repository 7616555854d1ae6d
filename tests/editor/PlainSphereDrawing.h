#pragma once

#include "editor/window/ZerfalSpheresPluginWindow.h"

namespace test
{
/** For its lifetime the sphere strip is drawn without its caches: JUCE's own
        glow on every sphere, and the window's background and the spheres'
        backdrop scaled afresh on every paint. What the caches must look the same as, and cost less than. */
class PlainSphereDrawing
{
public:
    explicit PlainSphereDrawing (ZerfalSpheresPluginWindow& windowToChange)
        : window (windowToChange)
    {
        for (size_t i = 0; i < glows.size(); ++i)
        {
            auto& sphere = window.sphereVisualizers[i];
            glows[i].setGlowProperties (2.0f, sphere.colour.withAlpha (0.75f));
            sphere.setComponentEffect (&glows[i]);
        }

        setBuffered (false);
    }

    ~PlainSphereDrawing()
    {
        for (auto& sphere : window.sphereVisualizers)
            sphere.setComponentEffect (sphere.glow.get());

        setBuffered (true);
    }

private:
    void setBuffered (bool buffered)
    {
        window.backgroundImage.setBufferedToImage (buffered);
        window.sphereBackdrop.keepsResampledImage = buffered;
    }

    ZerfalSpheresPluginWindow& window;
    std::array<juce::GlowEffect, MaxSpheres> glows;
};
} // namespace test
