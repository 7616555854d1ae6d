#pragma once

#include "engine/settings/Utf8.h"

#include <juce_core/juce_core.h>

#include <filesystem>

/** Paths between JUCE and std::filesystem as their bytes, so that a name
    that is not valid UTF-8 still reaches its own file. JUCE's own path
    functions split such names at the wrong places. */
namespace FileSystemPath
{
inline std::filesystem::path fromString (const juce::String& path)
{
    return std::filesystem::u8path (path.toStdString());
}

inline juce::String toString (const std::filesystem::path& path)
{
    const auto bytes = path.u8string();
    return stringFromBytes (bytes.data(), bytes.size());
}
} // namespace FileSystemPath
