#include "tools/host/IsolatedSettings.h"

#include "engine/settings/PlatformFolders.h"
#include "news/NewsFile.h"
#include "tools/host/NoProxy.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Nothing listens on port 9 (discard) of the loopback: the check fails at once.
constexpr auto unansweredNewsAddress = "http://127.0.0.1:9/";

// Only "http://127.0.0.1", an optional port and a path: a user part such as
// "http://127.0.0.1:80@elsewhere/" would send the request to another host.
bool isLoopbackAddress (const juce::String& address)
{
    constexpr auto loopback = "http://127.0.0.1";

    if (! address.startsWith (loopback))
        return false;

    auto rest = address.substring ((int) std::strlen (loopback));

    if (rest.startsWithChar (':'))
    {
        const auto port = rest.substring (1).initialSectionContainingOnly ("0123456789");

        if (port.isEmpty())
            return false;

        rest = rest.substring (1 + port.length());
    }

    return rest.isEmpty() || rest.startsWithChar ('/');
}

// A folder of our own, made at once under a name no other run can take.
juce::File makePrivateTemporaryFolder()
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("zerfal-host-settings-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    if (mkdtemp (pattern.data()) == nullptr)
        return {};

    return juce::File (pattern);
}
} // namespace

IsolatedSettings::IsolatedSettings (bool useUserSettings)
{
    if (! useUserSettings)
    {
        temporaryFolder = makePrivateTemporaryFolder();
        ready = temporaryFolder != juce::File();

        if (ready)
            setenv (PlatformFolders::baseOverrideVariable, temporaryFolder.getFullPathName().toRawUTF8(), 1);
    }

    const auto inherited = juce::SystemStats::getEnvironmentVariable (wendle::NewsFile::baseAddressVariable, {});
    newsAddress = isLoopbackAddress (inherited) ? inherited : juce::String (unansweredNewsAddress);
    setenv (wendle::NewsFile::baseAddressVariable, newsAddress.toRawUTF8(), 1);

    useNoProxy();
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
