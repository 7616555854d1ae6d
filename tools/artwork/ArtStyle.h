#pragma once

#include "editor/design/Palette.h"

#include <juce_graphics/juce_graphics.h>

// The colours and shared drawing helpers of the product's artwork. Every image
// is drawn from these, so the window, the knobs and the buttons read as one.
namespace art
{
namespace colours
{
    inline const juce::Colour window { design::palette::window };
    inline const juce::Colour text { design::palette::lightGrey };
    inline const juce::Colour topBar { 0xff242425 };
    inline const juce::Colour panel { 0xff323334 };
    inline const juce::Colour panelEdge { 0xff1c1d1e };
    inline const juce::Colour panelHighlight { 0xff404142 };
    inline const juce::Colour display { 0xff151617 };
    inline const juce::Colour scale { 0xff5c5e60 };
    inline const juce::Colour accent { 0xff7cc0ea };
    inline const juce::Colour knobTop { 0xff55585c };
    inline const juce::Colour knobBottom { 0xff26272a };
    inline const juce::Colour knobFaceTop { 0xff46494d };
    inline const juce::Colour knobFaceBottom { 0xff303235 };
    inline const juce::Colour knobEdge { 0xff101112 };
    inline const juce::Colour pointer { 0xffeeeeee };
    inline const juce::Colour track { 0xff141516 };
    inline const juce::Colour iconIdle { 0xffb4b6b8 };
    inline const juce::Colour keyTop { 0xff3c3e41 };
    inline const juce::Colour keyBottom { 0xff2a2b2d };
    inline const juce::Colour padlockBody { 0xfff2c230 };
    inline const juce::Colour padlockShade { 0xffc9921a };
    inline const juce::Colour padlockShackle { 0xffcfd2d6 };
    inline const juce::Colour padlockKeyhole { 0xff3a2a0c };
} // namespace colours

// The knobs turn through 270 degrees, centred on twelve o'clock.
constexpr float knobStartAngle = -0.75f * juce::MathConstants<float>::pi;
constexpr float knobEndAngle = 0.75f * juce::MathConstants<float>::pi;

inline float knobAngle (float proportion)
{
    return knobStartAngle + proportion * (knobEndAngle - knobStartAngle);
}

// A point at an angle measured clockwise from twelve o'clock, as JUCE's arcs are.
inline juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// The filled outline of a stroke, for shapes that end up as SVG paths.
juce::Path strokeOutline (const juce::Path& centreLine, float thickness, juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::rounded);

// A soft glow in the accent colour behind a lit shape.
void drawGlow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float radius);

juce::Typeface::Ptr boldTypeface();
void setFontsFolder (const juce::File& folder);
} // namespace art
