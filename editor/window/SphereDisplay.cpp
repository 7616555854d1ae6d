// The sphere display: one sphere per active sphere, sized by its follower and
// coloured by its filter, over a strip that blends the first colour into the
// last. Everything here reads the processor's published readouts only.

#include "editor/spheres/SphereColours.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
namespace layout = design::layout;
} // namespace

int ZerfalSpheresPluginWindow::activeSphereCountFromParameter() const
{
    // The stored choice index, rounded half to even as the parameter does.
    const auto index = (int) std::nearbyint (processor->spheres->value.load());
    return juce::jlimit (1, MaxSpheres, index + 1);
}

void ZerfalSpheresPluginWindow::layoutSpheres (bool forced)
{
    const auto count = activeSphereCountFromParameter();

    if (count == sphereCount && ! forced)
        return;

    const auto width = sphereAreaWidth / count;
    sphereCount = count;

    // One pixel in from the strip's left edge, as the backdrop's wells are.
    const auto left = layout::sphereStrip.getX() + 1;

    for (int i = 0; i < count; ++i)
    {
        auto& sphere = sphereVisualizers[(size_t) i];
        addAndMakeVisible (sphere);
        sphere.setBounds (left + i * width, layout::sphereStrip.getY(), width, layout::sphereStrip.getHeight());
    }

    for (int i = count; i < MaxSpheres; ++i)
        sphereVisualizers[(size_t) i].setVisible (false);

    updateSphereColours (true);
}

void ZerfalSpheresPluginWindow::updateSphereColours (bool forced)
{
    // What the audio side last handed to the filters, not the parameters: a
    // parameter change shows once a block has passed it on, and no sooner.
    std::array<FilterTargets, MaxSpheres> targets;

    for (int j = 0; j < sphereCount; ++j)
    {
        const auto& readout = processor->sphereReadouts[j];
        targets[(size_t) j] = { readout.cutoffTarget.load (std::memory_order_relaxed),
                                readout.resonanceTarget.load (std::memory_order_relaxed) };
    }

    if (! forced && std::equal (targets.begin(), targets.begin() + juce::jmax (0, sphereCount), colouredTargets.begin()))
        return;

    juce::Array<juce::Colour> colours;

    for (int j = 0; j < sphereCount; ++j)
    {
        const auto& target = targets[(size_t) j];
        colouredTargets[(size_t) j] = target;
        const auto colour = sphere_colours::colourFor (target.cutoff, target.resonance);
        sphereVisualizers[(size_t) j].setColour (colour);
        colours.add (colour);
    }

    if (colours.isEmpty())
        return;

    sphereBackground.gradient = sphere_colours::stripGradient (colours, sphereAreaWidth);
    sphereBackground.repaint();
}

void ZerfalSpheresPluginWindow::updateSphereLevels()
{
    const auto count = activeSphereCountFromParameter();
    // One rectangle for all spheres: JUCE clips every drawing step to the
    // dirty region, and a list of ten rectangles costs far more than one.
    juce::Rectangle<int> changed;

    for (int i = 0; i < count; ++i)
    {
        const auto value = sphereLevelReaders[(size_t) i].read (processor->sphereReadouts[i]);
        const auto level = sphere_colours::displayLevel (value);
        auto& sphere = sphereVisualizers[(size_t) i];

        if (level != sphere.level)
            changed = changed.getUnion (sphere.setLevel (level) + sphere.getPosition());
    }

    if (! changed.isEmpty())
        repaint (changed);
}
