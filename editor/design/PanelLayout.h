#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the plug-in window puts its controls and labels at the 480 x 460 design
// size. The artwork generator draws the background's wells and scales under
// these bounds, so the window and its background read the same table.
namespace design::layout
{
constexpr int windowWidth = 480, windowHeight = 460;
constexpr int topBarHeight = 46;

// The filmstrip a knob shows; the background has a well and a scale under the
// large and medium knobs only.
enum class KnobSize
{
    large,
    medium,
    small,
    sphereCount
};

// Captions are the light labels under the controls; small labels are the dark
// IN / OUT labels on the header bars.
enum class CaptionStyle
{
    none,
    caption,
    smallLabel
};

// Every control's images are drawn at this many pixels per design pixel.
constexpr int controlImageScale = 2;

// Bounds are on screen, half the size of the control's images.
struct Control
{
    const char* parameter;
    const char* caption;
    CaptionStyle captionStyle;
    juce::Rectangle<int> captionBounds;
    juce::Rectangle<int> bounds;
};

struct Knob : Control
{
    KnobSize size;
};

// The knobs in the main panel's order, named as the window's members.
enum KnobIndex : size_t
{
    cutoffKnob,
    cutoffSpreadKnob,
    resonanceKnob,
    resonanceSpreadKnob,
    filterInputKnob,
    filterOutputKnob,
    delayTimeKnob,
    timeSpreadKnob,
    feedbackKnob,
    feedbackSpreadKnob,
    delayOutputKnob,
    spheresKnob,
    mixKnob,
    knobCount
};

inline const Knob knobs[knobCount] = {
    { { "Filter Cutoff", "CUTOFF", CaptionStyle::caption, { 45, 254, 86, 24 }, { 55, 190, 66, 66 } }, KnobSize::large },
    { { "Filter Cutoff Spread", "SPREAD", CaptionStyle::caption, { 120, 238, 67, 24 }, { 130, 193, 47, 47 } }, KnobSize::medium },
    { { "Filter Q", "RESONANCE", CaptionStyle::caption, { 183, 254, 86, 24 }, { 193, 190, 66, 66 } }, KnobSize::large },
    { { "Filter Q Spread", "SPREAD", CaptionStyle::caption, { 258, 238, 67, 24 }, { 268, 193, 47, 47 } }, KnobSize::medium },
    { { "Filter Input", "IN", CaptionStyle::smallLabel, { 115, 156, 24, 24 }, { 99, 159, 20, 20 } }, KnobSize::small },
    { { "Filter Output", "OUT", CaptionStyle::smallLabel, { 222, 156, 34, 24 }, { 251, 159, 20, 20 } }, KnobSize::small },
    { { "Delay Time", "TIME", CaptionStyle::caption, { 45, 399, 86, 24 }, { 55, 335, 66, 66 } }, KnobSize::large },
    { { "Delay Time Spread", "SPREAD", CaptionStyle::caption, { 120, 383, 67, 24 }, { 130, 338, 47, 47 } }, KnobSize::medium },
    { { "Delay Feedback", "FEEDBACK", CaptionStyle::caption, { 183, 399, 86, 24 }, { 193, 335, 66, 66 } }, KnobSize::large },
    { { "Delay Feedback Spread", "SPREAD", CaptionStyle::caption, { 258, 383, 67, 24 }, { 268, 338, 47, 47 } }, KnobSize::medium },
    { { "Delay Output", "OUT", CaptionStyle::smallLabel, { 222, 301, 34, 24 }, { 251, 304, 20, 20 } }, KnobSize::small },
    { { "Spheres", "SPHERES", CaptionStyle::caption, { 343, 225, 86, 24 }, { 353, 161, 66, 66 } }, KnobSize::sphereCount },
    { { "Mix", "MIX", CaptionStyle::caption, { 343, 317, 86, 24 }, { 353, 253, 66, 66 } }, KnobSize::large },
};

// The panel switches in the order they follow Bypass.
enum SwitchIndex : size_t
{
    delaySyncButton,
    delayEnableButton,
    delayStereoButton,
    sendButton,
    switchCount
};

inline const Control switches[switchCount] = {
    { "Delay Sync", "", CaptionStyle::none, {}, { 48, 320, 20, 20 } },
    { "Delay Enable", "", CaptionStyle::none, {}, { 99, 304, 20, 20 } },
    { "Delay Stereo", "", CaptionStyle::none, {}, { 123, 304, 20, 20 } },
    { "Send", "SEND", CaptionStyle::caption, { 326, 413, 119, 12 }, { 346, 341, 79, 74 } },
};

// The section headers; each header bar is one pixel taller than its label.
struct SectionHeader
{
    const char* text;
    juce::Rectangle<int> labelBounds;
    juce::Rectangle<int> barBounds;
};

inline const SectionHeader sectionHeaders[] = {
    { "FILTERS", { 95, 156, 180, 24 }, { 95, 156, 180, 25 } },
    { "DELAYS", { 95, 301, 180, 24 }, { 95, 301, 180, 25 } },
};

// The corner lines that tie each large knob to its spread knob.
inline const juce::Rectangle<int> links[] = {
    { 116, 258, 40, 12 },
    { 263, 258, 31, 12 },
    { 111, 403, 45, 12 },
    { 259, 403, 35, 12 },
};

// The sphere display and the column frame behind the Spheres, Mix and Send
// controls.
inline const juce::Rectangle<int> sphereBackdrop { 64, 71, 351, 66 };
inline const juce::Rectangle<int> sphereStrip { 74, 80, 332, 48 };
inline const juce::Rectangle<int> sphereColumn { 337, 146, 96, 294 };

// The raised sections of the background: the two the headers name, and the
// column.
inline const juce::Rectangle<int> filtersSection { 34, 168, 302, 116 };
inline const juce::Rectangle<int> delaysSection { 34, 313, 302, 117 };
inline const juce::Rectangle<int> columnSection { 343, 152, 84, 282 };

// Top bar.
inline const juce::Rectangle<int> logo { 5, 5, 35, 35 };
inline const juce::Rectangle<int> productName { 39, -1, 150, 46 };
inline const juce::Rectangle<int> presetFrame { 139, 9, 238, 29 };
inline const juce::Rectangle<int> buttonFrame { 379, 9, 92, 29 };
inline const juce::Point<int> prevPreset { 141, 10 }, nextPreset { 141, 24 }, savePreset { 281, 10 },
    deletePreset { 313, 10 }, randomizer { 345, 10 }, notifications { 384, 13 }, options { 414, 13 },
    bypass { 444, 13 };
} // namespace design::layout
