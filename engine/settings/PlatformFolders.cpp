/*
 * Finds the base folder for user data and tells whether a folder is a link. The environment
 * override is looked up first on every platform, and the platform's own location is used only when
 * it is unset or empty. Nothing is cached, so each call reads the environment again.
 */
#include "engine/settings/PlatformFolders.h"

#if JUCE_WINDOWS
#include <windows.h>

#include <shlobj.h>
#endif

namespace PlatformFolders
{
namespace
{
    // Callers append "/" and a name, so "/data//" is cut to "/data" to avoid doubled separators.
    juce::String withoutTrailingSeparators (juce::String path)
    {
        while (path.endsWithChar ('/') || path.endsWithChar ('\\'))
            path = path.dropLastCharacters (1);

        return path;
    }

    juce::String getPlatformBasePath()
    {
#if JUCE_WINDOWS
        // The common documents folder; never created here.
        WCHAR buffer[MAX_PATH] = {};

        if (SHGetSpecialFolderPathW (nullptr, buffer, CSIDL_COMMON_DOCUMENTS, FALSE))
            return juce::String (buffer);

        return {};
#else
        // XDG: an absolute $XDG_DATA_HOME, else ~/.local/share.
        const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

        if (juce::File::isAbsolutePath (dataHome))
            return withoutTrailingSeparators (dataHome);

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
            .getChildFile (".local/share")
            .getFullPathName();
#endif
    }
} // namespace

juce::String getSettingsBasePath()
{
    const auto overridePath = juce::SystemStats::getEnvironmentVariable (baseOverrideVariable, {});

    if (overridePath.isNotEmpty())
    {
        if (juce::File::isAbsolutePath (overridePath))
            return withoutTrailingSeparators (overridePath);

        // A relative override depends on the process's working directory at the time of the call.
        return juce::File::getCurrentWorkingDirectory().getChildFile (overridePath).getFullPathName();
    }

    return getPlatformBasePath();
}

bool isFolderLink (const juce::File& folder)
{
#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (folder.getFullPathName().toWideCharPointer());
    // A missing path yields INVALID_FILE_ATTRIBUTES, which has every bit set; without the first
    // test it would pass for a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    return folder.isSymbolicLink();
#endif
}
} // namespace PlatformFolders
