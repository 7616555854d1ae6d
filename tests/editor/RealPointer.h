#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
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

        for (auto key : heldKeys)
            XTestFakeKeyEvent (display, XKeysymToKeycode (display, (KeySym) key), False, 0);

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

    void setCtrl (bool down) { setKey (XK_Control_L, down); }
    void setShift (bool down) { setKey (XK_Shift_L, down); }
    void setAlt (bool down) { setKey (XK_Alt_L, down); }

    /** Presses and lets go of one key, named by its X keysym (XK_Escape, XK_7). */
    void tapKey (unsigned long keysym)
    {
        setKey ((KeySym) keysym, true);
        setKey ((KeySym) keysym, false);
    }

    /** The name of the cursor the X server shows now, e.g. "hand2" for
        JUCE's pointing hand; empty for an unnamed one such as the default. */
    juce::String getCursorName() const
    {
        juce::String name;

        if (auto* image = XFixesGetCursorImage (display))
        {
            if (image->name != nullptr)
                name = image->name;

            XFree (image);
        }

        return name;
    }

    static constexpr int left = 1;
    static constexpr int right = 3;

private:
    void setKey (KeySym key, bool down)
    {
        XTestFakeKeyEvent (display, XKeysymToKeycode (display, key), down ? True : False, 0);

        if (down)
            heldKeys.addIfNotAlreadyThere ((int) key);
        else
            heldKeys.removeFirstMatchingValue ((int) key);

        XFlush (display);
    }

    Display* display;
    juce::Array<int> heldButtons;
    juce::Array<int> heldKeys;
};
} // namespace test
