/*
 * Trashing on Linux and BSD is done by hand: an info file is claimed under a free name, filled
 * with the old path and the deletion time, and then the file itself is moved under that name. The
 * info file comes first because its exclusive creation is what reserves the name. A failed move
 * takes the info file away again. On other platforms JUCE does the whole job.
 */
#include "editor/presets/MoveToTrash.h"

#include "engine/settings/FileSystemPath.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if JUCE_LINUX || JUCE_BSD

namespace
{
juce::File getHomeTrashFolder()
{
    // The layout only honours an absolute XDG_DATA_HOME.
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    // An unset variable reads as an empty string, which is not absolute, so it takes the fallback
    // below as a relative value does.
    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

/** Every byte except the unreserved ones and "/" as %XX, as the info file's Path wants it. */
juce::String escapePath (const juce::String& path)
{
    juce::String escaped;

    for (auto* c = path.toRawUTF8(); *c != 0; ++c)
    {
        // Unsigned, so that a byte from 0x80 up stays two hex digits instead of turning into a
        // negative int. A space becomes %20, and "é" (bytes C3 A9) becomes %C3%A9.
        const auto byte = (unsigned char) *c;

        if (juce::CharacterFunctions::isLetterOrDigit ((char) byte) && byte < 0x80)
            escaped << (char) byte;
        else if (byte == '/' || byte == '-' || byte == '_' || byte == '.' || byte == '~')
            escaped << (char) byte;
        else
            escaped << "%" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
    }

    return escaped;
}

bool createFolderPrivately (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    // mkdir makes one level, so the parent must exist already. The second look accepts a folder
    // that another process made after the first one.
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
}

/** Claims an info file that no other trashing can take at the same time. */
int createInfoFileExclusively (const juce::File& infoFile)
{
    return ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
}

bool writeAll (int descriptor, const juce::String& text)
{
    const auto* data = text.toRawUTF8();
    auto remaining = text.getNumBytesAsUTF8();

    // write may take fewer bytes than asked for, so the loop goes on from where it stopped.
    while (remaining > 0)
    {
        const auto written = ::write (descriptor, data, remaining);

        if (written <= 0)
            return false;

        data += written;
        remaining -= (size_t) written;
    }

    return true;
}
} // namespace

bool moveFileToTrash (const juce::File& file)
{
    if (! file.exists())
        return false;

    const auto trash = getHomeTrashFolder();
    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    if (! trash.getParentDirectory().createDirectory().wasOk())
        return false;

    if (! createFolderPrivately (trash) || ! createFolderPrivately (filesFolder) || ! createFolderPrivately (infoFolder))
        return false;

    // From the bytes: JUCE's own name functions cut a name that is not valid UTF-8.
    const auto path = FileSystemPath::fromString (file.getFullPathName());
    const auto fileName = FileSystemPath::toString (path.filename());
    const auto name = FileSystemPath::toString (path.stem());
    const auto extension = FileSystemPath::toString (path.extension());

    // A taken name gets a number before its extension: "Lead.vsp", then "Lead (2).vsp", up to
    // 9999. Both the trashed file's name and the info file's name must be free.
    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const auto trashName = attempt == 1 ? fileName : name + " (" + juce::String (attempt) + ")" + extension;
        const auto infoFile = infoFolder.getChildFile (trashName + ".trashinfo");
        const auto trashedFile = filesFolder.getChildFile (trashName);

        if (trashedFile.exists())
            continue;

        const auto descriptor = createInfoFileExclusively (infoFile);

        if (descriptor < 0)
        {
            // EEXIST means that this one name is taken, so the next is tried. Other errors, such
            // as a missing permission, end the attempt.
            if (errno == EEXIST)
                continue;

            return false;
        }

        const auto info = juce::String ("[Trash Info]\n")
                          + "Path=" + escapePath (file.getFullPathName()) + "\n"
                          + "DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";

        const bool infoWritten = writeAll (descriptor, info);
        ::close (descriptor);

        if (infoWritten && file.moveFileTo (trashedFile))
            return true;

        // Left behind, the info file would describe a trashed file that is not there, and would
        // keep its name taken.
        infoFile.deleteFile();
        return false;
    }

    return false;
}

#else

bool moveFileToTrash (const juce::File& file)
{
    return file.moveToTrash();
}

#endif
