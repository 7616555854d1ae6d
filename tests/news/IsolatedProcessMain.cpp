// The start of a test process that has no test support library: the plug-in's
// settings go to a temporary folder, and no proxy carries a request anywhere.

#include "tools/host/NoProxy.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    const auto settingsBase = juce::File::createTempFile ("zerfal-settings");
    settingsBase.createDirectory();
    setenv ("VELTRASOND_SETTINGS_BASE", settingsBase.getFullPathName().toRawUTF8(), 1);

    // Nothing listens on port 9 of the loopback; a test points the news elsewhere itself.
    setenv ("ZERFAL_SPHERES_NEWS_URL", "http://127.0.0.1:9/", 1);

    useNoProxy();

    const auto result = RUN_ALL_TESTS();
    settingsBase.deleteRecursively();
    return result;
}
