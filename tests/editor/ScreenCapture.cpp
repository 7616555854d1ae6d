/*
 * Reads pixels from the X server's root window and sends real pointer clicks through the XTest
 * extension, so tests can check what is truly on screen. Each capture or double click opens its
 * own display connection and closes it on return. The remaining helpers save an image as an
 * artefact and count its colours. Failure comes back as an empty image, an empty file or false.
 */
#include "tests/editor/ScreenCapture.h"

#include "tests/support/TestEnvironment.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <set>

namespace test
{
namespace
{
    // A connection of the test's own, apart from JUCE's.
    struct DisplayConnection
    {
        DisplayConnection() : display (XOpenDisplay (nullptr)) {}
        ~DisplayConnection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        Display* display;
    };

    // Shifts the masked bits down by the number of zero bits below the mask. With mask 0xff0000,
    // pixel 0x123456 gives shift 16 and the value 0x12. A zero mask has to return early, because
    // the loop would never find a set bit.
    int channelOf (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;

        int shift = 0;

        while (((mask >> shift) & 1) == 0)
            ++shift;

        return (int) ((pixel & mask) >> shift);
    }

    void pressLeftButton (Display* display, bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XFlush (display);
    }
} // namespace

juce::Image captureScreenArea (juce::Rectangle<int> area)
{
    DisplayConnection connection;

    if (connection.display == nullptr || area.isEmpty())
        return {};

    XSync (connection.display, False);
    auto* ximage = XGetImage (connection.display,
                              DefaultRootWindow (connection.display),
                              area.getX(),
                              area.getY(),
                              (unsigned int) area.getWidth(),
                              (unsigned int) area.getHeight(),
                              AllPlanes,
                              ZPixmap);

    if (ximage == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());

    {
        // The inner scope ends the pixel access before the image is returned.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (ximage, x, y);
                pixels.setPixelColour (x,
                                       y,
                                       juce::Colour ((juce::uint8) channelOf (pixel, ximage->red_mask),
                                                     (juce::uint8) channelOf (pixel, ximage->green_mask),
                                                     (juce::uint8) channelOf (pixel, ximage->blue_mask)));
            }
        }
    }

    // The image from XGetImage belongs to the caller and must be freed here.
    XDestroyImage (ximage);
    return image;
}

bool doubleClickOnScreen (juce::Point<int> position)
{
    DisplayConnection connection;

    if (connection.display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (connection.display, &eventBase, &errorBase, &major, &minor))
        return false;

    XTestFakeMotionEvent (connection.display, -1, position.x, position.y, CurrentTime);
    XFlush (connection.display);
    // Lets the application handle the pointer's move before the first press arrives.
    pumpMessages (100);

    // Well inside the double-click interval of any toolkit.
    pressLeftButton (connection.display, true);
    pressLeftButton (connection.display, false);
    juce::Thread::sleep (60);
    pressLeftButton (connection.display, true);
    pressLeftButton (connection.display, false);
    XSync (connection.display, False);
    // Means the events were sent, not that a component has reacted, so callers still need to pump
    // messages.
    return true;
}

juce::File writeArtefactPng (const juce::Image& image, const juce::String& name)
{
    auto file = getArtefactsFolder().getChildFile (name);
    // An output stream appends to an existing file, so an old picture has to go first.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return {};

    return file;
}

int countDistinctColours (const juce::Image& image)
{
    // Alpha is part of the value, so equal colours with different opacity count separately.
    std::set<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}
} // namespace test
