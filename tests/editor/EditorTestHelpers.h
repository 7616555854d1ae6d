#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace test
{
/** The component and its children painted into a transparent software image at scale 1. */
inline juce::Image renderComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

/** Runs one drawing call into a transparent software image. */
inline juce::Image renderInto (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

inline juce::uint8 alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

/** Real mouse events for a component on the desktop (under the X display),
        delivered through its window peer as the windowing system would.
        The component may be destroyed before the mouse (an editor closed
        while the test goes on). */
class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& topLevel)
        : component (&topLevel)
    {
        if (! topLevel.isOnDesktop())
            topLevel.addToDesktop (0);

        topLevel.setVisible (true);
    }

    ~DesktopMouse()
    {
        if (component != nullptr)
            component->removeFromDesktop();
    }

    void moveTo (juce::Point<int> position)
    {
        send (position, juce::ModifierKeys());
    }

    void click (juce::Point<int> position)
    {
        moveTo (position);
        send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send (position, juce::ModifierKeys());
    }

private:
    void send (juce::Point<int> position, juce::ModifierKeys buttons)
    {
        ASSERT_NE (component, nullptr);
        auto* peer = component->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                position.toFloat(),
                                buttons,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    juce::Component::SafePointer<juce::Component> component;
};
} // namespace test
