#include "tools/host/IsolatedSettings.h"

#include "engine/settings/PlatformFolders.h"
#include "news/NewsFile.h"

#include <cstdlib>

namespace
{
// Nothing listens on port 9 (discard) of the loopback: the check fails at once.
constexpr auto unansweredNewsAddress = "http://127.0.0.1:9/";

bool isLoopbackAddress (const juce::String& address)
{
    return address.startsWith ("http://127.0.0.1:") || address.startsWith ("http://127.0.0.1/");
}
} // namespace

IsolatedSettings::IsolatedSettings (bool useUserSettings)
{
    if (! useUserSettings)
    {
        temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zerfal-host-settings", {}, false);
        temporaryFolder.createDirectory();
        setenv (PlatformFolders::baseOverrideVariable, temporaryFolder.getFullPathName().toRawUTF8(), 1);
    }

    const auto inherited = juce::SystemStats::getEnvironmentVariable (wendle::NewsFile::baseAddressVariable, {});
    newsAddress = isLoopbackAddress (inherited) ? inherited : juce::String (unansweredNewsAddress);
    setenv (wendle::NewsFile::baseAddressVariable, newsAddress.toRawUTF8(), 1);

    // The networking library would hand even a loopback request to a proxy.
    for (auto* proxyVariable : { "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY" })
        unsetenv (proxyVariable);

    setenv ("no_proxy", "*", 1);
    setenv ("NO_PROXY", "*", 1);
}

IsolatedSettings::~IsolatedSettings()
{
    if (temporaryFolder != juce::File())
        temporaryFolder.deleteRecursively();
}

juce::String IsolatedSettings::describe() const
{
    const auto settings = temporaryFolder != juce::File()
                              ? "settings in " + temporaryFolder.getFullPathName() + " (removed at exit)"
                              : juce::String ("the user's own settings, as in a DAW");

    return settings + ", news check at " + newsAddress;
}
