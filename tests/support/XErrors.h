#pragma once

namespace test
{
/** X threads on and a lenient X error handler. Its own file keeps the X
    headers' macros away from JUCE's. */
void prepareXThreadsAndErrors();
} // namespace test
