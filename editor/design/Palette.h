#pragma once

#include <juce_core/juce_core.h>

// The colours the editor paints with and the artwork generator draws with, so
// a component and the picture under it never drift apart. ARGB.
namespace design::palette
{
// The window's ground, behind the background image.
constexpr juce::uint32 window = 0xff2c2c2d;

// Captions, the logo and menus, tooltips and balloons, which are light grey
// with dark text.
constexpr juce::uint32 lightGrey = 0xffd2d2d2;
constexpr juce::uint32 darkText = 0xff202020;

// Section headers and the small IN / OUT labels, on the header bars.
constexpr juce::uint32 headerBar = 0xff8e969c;
constexpr juce::uint32 headerText = 0xff343535;

// The top bar's two framed boxes.
constexpr juce::uint32 frameFill = 0xff232323;
constexpr juce::uint32 frameInnerOutline = 0xff0a0a0b;
constexpr juce::uint32 frameOuterOutline = 0xff333535;
constexpr float frameOuterOutlineAlpha = 0.7f;

// The dark frame of the column behind the Spheres, Mix and Send controls.
constexpr juce::uint32 columnFill = 0xff1d1f20;
constexpr float columnFillAlpha = 0.92f;
constexpr juce::uint32 columnOutline = 0xff72767a;
constexpr float columnOutlineAlpha = 0.6f;
} // namespace design::palette
