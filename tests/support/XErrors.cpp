#include "tests/support/XErrors.h"

#include <X11/Xlib.h>

namespace test
{
namespace
{
    // Without a window manager Xvfb answers some requests with errors that
    // Xlib's default handler turns into exit(); a host must not die of them.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

void prepareXThreadsAndErrors()
{
    // The host's and the plug-in's JUCE copies both talk to X, from different threads.
    XInitThreads();
    XSetErrorHandler (ignoreXError);
}
} // namespace test
