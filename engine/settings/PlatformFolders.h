#pragma once

#include <juce_core/juce_core.h>

/** The platform's answers for where user data lives and how folder links
    look, kept apart from the settings store so the store stays portable. */
namespace PlatformFolders
{
/** Replaces the base folder on every platform when set (tests, portable installs). */
constexpr auto baseOverrideVariable = "VELTRASOND_SETTINGS_BASE";

/** The folder under which the maker's folder lives: the machine's Public
    Documents folder on Windows, the user's XDG data folder elsewhere.
    Empty when the platform cannot tell. */
juce::String getSettingsBasePath();

/** True when the path is a link to be followed to its target: a reparse
    point (junction or symbolic link) on Windows, a symbolic link elsewhere. */
bool isFolderLink (const juce::File& folder);
} // namespace PlatformFolders
