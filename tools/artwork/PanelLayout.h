#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the window puts its controls on the 480 x 460 window. The background
// is drawn to sit under them, and the contact sheet places the pictures there.
namespace art::layout
{
constexpr int windowWidth = 480, windowHeight = 460;
constexpr int topBarHeight = 46;

enum class KnobSize
{
    large,
    medium,
    small,
    sphereCount
};

struct Knob
{
    const char* caption;
    KnobSize size;
    juce::Rectangle<int> bounds;
};

inline const Knob knobs[] = {
    { "CUTOFF", KnobSize::large, { 55, 190, 66, 66 } },
    { "SPREAD", KnobSize::medium, { 130, 193, 47, 47 } },
    { "RESONANCE", KnobSize::large, { 193, 190, 66, 66 } },
    { "SPREAD", KnobSize::medium, { 268, 193, 47, 47 } },
    { "IN", KnobSize::small, { 99, 159, 20, 20 } },
    { "OUT", KnobSize::small, { 251, 159, 20, 20 } },
    { "TIME", KnobSize::large, { 55, 335, 66, 66 } },
    { "SPREAD", KnobSize::medium, { 130, 338, 47, 47 } },
    { "FEEDBACK", KnobSize::large, { 193, 335, 66, 66 } },
    { "SPREAD", KnobSize::medium, { 268, 338, 47, 47 } },
    { "OUT", KnobSize::small, { 251, 304, 20, 20 } },
    { "SPHERES", KnobSize::sphereCount, { 353, 161, 66, 66 } },
    { "MIX", KnobSize::large, { 353, 253, 66, 66 } },
};

// Panel switches.
inline const juce::Rectangle<int> delaySync { 48, 320, 20, 20 };
inline const juce::Rectangle<int> delayEnable { 99, 304, 20, 20 };
inline const juce::Rectangle<int> delayStereo { 123, 304, 20, 20 };
inline const juce::Rectangle<int> send { 346, 341, 79, 74 };

// The panel's own components, drawn over the background.
inline const juce::Rectangle<int> sphereBackdrop { 64, 71, 351, 66 };
inline const juce::Rectangle<int> sphereStrip { 74, 80, 332, 48 };
inline const juce::Rectangle<int> filtersHeader { 95, 156, 180, 25 };
inline const juce::Rectangle<int> delaysHeader { 95, 301, 180, 25 };
inline const juce::Rectangle<int> sphereColumn { 337, 146, 96, 294 };

// The two sections the headers name, and the column behind the Spheres,
// Mix and Send controls.
inline const juce::Rectangle<int> filtersSection { 34, 168, 302, 116 };
inline const juce::Rectangle<int> delaysSection { 34, 313, 302, 117 };
inline const juce::Rectangle<int> columnSection { 343, 152, 84, 282 };

// Top bar.
inline const juce::Rectangle<int> logo { 5, 5, 35, 35 };
inline const juce::Rectangle<int> presetFrame { 139, 9, 238, 29 };
inline const juce::Rectangle<int> buttonFrame { 379, 9, 92, 29 };
inline const juce::Point<int> prevPreset { 141, 10 }, nextPreset { 141, 24 }, savePreset { 281, 10 },
    deletePreset { 313, 10 }, randomizer { 345, 10 }, notifications { 384, 13 }, options { 414, 13 },
    bypass { 444, 13 };
} // namespace art::layout
