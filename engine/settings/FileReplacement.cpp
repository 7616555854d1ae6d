#include "engine/settings/FileReplacement.h"

#include "engine/settings/FileSystemPath.h"

namespace
{
/** Hidden and without the target's extension, so no listing of presets
    shows it while it is written, nor after a crash; short and apart from
    the target's name, so a target whose name is as long as the file system
    allows still gets one. */
std::filesystem::path makeSiblingName (const std::filesystem::path& target)
{
    const auto suffix = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).toStdString();
    return target.parent_path() / std::filesystem::u8path (".zs-" + suffix + ".part");
}

bool holdsExactly (const juce::File& written, const juce::MemoryBlock& content)
{
    juce::MemoryBlock readBack;
    return written.loadFileAsData (readBack) && readBack == content;
}

bool write (const juce::File& destination, const juce::MemoryBlock& content)
{
    juce::FileOutputStream stream (destination);

    if (! stream.openedOk() || ! stream.write (content.getData(), content.getSize()))
        return false;

    // The stream does not tell of a short write here; the read-back does.
    stream.flush();
    return stream.getStatus().wasOk();
}

/** One rename, which replaces the target as a whole or not at all. */
bool moveOver (const std::filesystem::path& source, const std::filesystem::path& target)
{
    std::error_code error;
    std::filesystem::rename (source, target, error);
    return ! error;
}
} // namespace

bool replaceFileContent (const juce::File& file,
                         const juce::MemoryBlock& content,
                         const std::function<bool (const juce::File& written)>& accept)
{
    const auto target = FileSystemPath::fromString (file.getFullPathName());
    std::error_code error;
    std::filesystem::create_directories (target.parent_path(), error);

    if (error)
        return false;

    const auto sibling = makeSiblingName (target);

    if (std::filesystem::exists (sibling, error))
        return false;

    const juce::File written (FileSystemPath::toString (sibling));
    const auto done = write (written, content)
                      && holdsExactly (written, content)
                      && accept (written)
                      && moveOver (sibling, target);

    if (! done)
        std::filesystem::remove (sibling, error);

    return done;
}
