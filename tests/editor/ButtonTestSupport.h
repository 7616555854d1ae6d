/*
 * Supplies button tests with flat-coloured images, an Off/On parameter and two recorders: a click
 * listener that logs the button's toggle state as text, and a black parent component that counts
 * the wheel moves reaching it.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/parameters/WendleParameterBool.h"

namespace test
{
inline const juce::Colour normalColour { 0xffff0000 };
inline const juce::Colour downColour { 0xff0000ff };

inline juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (colour);
    return image;
}

inline std::unique_ptr<wendle::WendleParameterBool> makeParameter (const juce::String& name, bool on)
{
    return std::make_unique<wendle::WendleParameterBool> (juce::ParameterID { name, 1 }, on, nullptr, juce::StringArray ("Off", "On"));
}

struct ClickLog : public juce::Button::Listener
{
    // The state is read during the callback, so a click that leaves the button on logs
    // "listener:on".
    void buttonClicked (juce::Button* button) override { events.add ("listener:" + juce::String (button->getToggleState() ? "on" : "off")); }

    juce::StringArray events;
};

struct Host : public juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelMoves; }

    int wheelMoves = 0;
};

} // namespace test
