#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Xlib's macros clash with names in the test framework and in JUCE.
#undef None
#undef Bool
#undef Status
#undef KeyPress

namespace test
{
/** The X server's own pointer and keyboard, driven through the XTest
        extension: components see real events, and real-time modifier
        queries see the buttons and keys held down. */
class RealPointer
{
public:
    RealPointer()
        : display (XOpenDisplay (nullptr))
    {
    }

    ~RealPointer()
    {
        if (display == nullptr)
            return;

        for (auto button : heldButtons)
            XTestFakeButtonEvent (display, (unsigned int) button, False, 0);

        if (ctrlHeld)
            setCtrl (false);

        XFlush (display);
        XCloseDisplay (display);
    }

    bool isAvailable() const
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
    }

    void moveTo (juce::Point<int> screenPosition)
    {
        XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, 0);
        XFlush (display);
    }

    /** X button numbers: 1 left, 3 right. */
    void press (int button)
    {
        XTestFakeButtonEvent (display, (unsigned int) button, True, 0);
        heldButtons.addIfNotAlreadyThere (button);
        XFlush (display);
    }

    void release (int button)
    {
        XTestFakeButtonEvent (display, (unsigned int) button, False, 0);
        heldButtons.removeFirstMatchingValue (button);
        XFlush (display);
    }

    void setCtrl (bool down)
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, XK_Control_L), down ? True : False, 0);
        ctrlHeld = down;
        XFlush (display);
    }

    static constexpr int left = 1;
    static constexpr int right = 3;

private:
    Display* display;
    juce::Array<int> heldButtons;
    bool ctrlHeld = false;
};
} // namespace test
