#pragma once

#include "tests/editor/RealPointer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace test
{
/** Counts the mouse events a component receives, so that a test driving the
    X server's pointer knows when each event has arrived. */
struct MouseWatcher : public juce::MouseListener
{
    void mouseDown (const juce::MouseEvent&) override { ++downs; }

    void mouseUp (const juce::MouseEvent&) override
    {
        ++ups;

        if (onUp)
            onUp();
    }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }

    int downs = 0;
    int ups = 0;
    int wheels = 0;

    /** Runs right after the component's own mouseUp. */
    std::function<void()> onUp;
};

/** Presses an X button and waits until the watched component has the press. */
inline void pressAndWait (RealPointer& pointer, const MouseWatcher& watcher, int xButton)
{
    const auto downsBefore = watcher.downs;
    pointer.press (xButton);
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return watcher.downs > downsBefore; },
                                    3000));
}

/** Lets go of an X button and waits until the watched component has the release. */
inline void releaseAndWait (RealPointer& pointer, const MouseWatcher& watcher, int xButton)
{
    const auto upsBefore = watcher.ups;
    pointer.release (xButton);
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return watcher.ups > upsBefore; },
                                    3000));
}
} // namespace test
