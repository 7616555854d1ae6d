#include "news/NewsFile.h"

#include "engine/settings/UntrustedXml.h"

#include <climits>
#include <cstdlib>

namespace wendle
{
namespace
{
    // atoi's reading (blanks, sign, digits up to the first other character),
    // without its undefined behaviour for numbers beyond int.
    int leadingNumber (const juce::String& part)
    {
        // Text without leading digits gives 0 and "12b" gives 12. Where long is wider than int,
        // "3000000000" gets past strtol and is cut to 2147483647.
        const auto value = std::strtol (part.toRawUTF8(), nullptr, 10);
        return (int) juce::jlimit ((long) INT_MIN, (long) INT_MAX, value);
    }

    // Downloaded text, read on the message thread at every construction: a file
    // too long to be news costs no more than reading its first bytes.
    std::unique_ptr<juce::XmlElement> parseNewsDocument (const juce::File& newsFile)
    {
        juce::FileInputStream in (newsFile);

        if (! in.openedOk())
            return {};

        // One byte past the limit tells a file that is too long from one that just fits.
        juce::MemoryBlock content;

        if (in.readIntoMemoryBlock (content, NewsFile::maxCacheFileBytes + 1) > (size_t) NewsFile::maxCacheFileBytes)
            return {};

        return parseUntrustedXml (content.getData(), content.getSize());
    }
} // namespace

bool isVersionNewer (const juce::String& candidate, const juce::String& current)
{
    juce::StringArray candidateParts, currentParts;
    candidateParts.addTokens (candidate, ".", "");
    currentParts.addTokens (current, ".", "");

    while (candidateParts.size() < currentParts.size())
        candidateParts.add ("0");

    while (currentParts.size() < candidateParts.size())
        currentParts.add ("0");

    // The first differing part decides, by value and not by spelling: "1.10" beats "1.9" because
    // 10 > 9. Empty text has no parts, so it is padded to zeros and does not beat "1.0".
    for (int k = 0; k < candidateParts.size(); ++k)
    {
        const auto a = leadingNumber (candidateParts[k]);
        const auto b = leadingNumber (currentParts[k]);

        if (a != b)
            return a > b;
    }

    return false;
}

namespace NewsFile
{
    juce::String getBaseAddress()
    {
        const auto overrideAddress = juce::SystemStats::getEnvironmentVariable (baseAddressVariable, {});
        return overrideAddress.isNotEmpty() ? overrideAddress : juce::String (defaultBaseAddress);
    }

    bool writeCacheFile (const juce::File& cacheFile, const juce::String& reply)
    {
        constexpr int bufferSize = 16384;
        const juce::TemporaryFile temporary (cacheFile, juce::TemporaryFile::useHiddenFile);
        bool written = false;

        {
            // The stream lives in its own block so that the file is closed before the rename,
            // which Windows can refuse for an open file.
            juce::FileOutputStream out (temporary.getFile(), bufferSize);

            if (out.openedOk())
            {
                written = out.writeText (reply, false, false, "\r\n");
                // Up to a buffer of text may still be in memory, so a full disk may show in the
                // status only after this.
                out.flush();
                written = written && out.getStatus().wasOk();
            }
        }

        // Another instance may be replacing the same file: the rename keeps each write whole.
        return written && temporary.overwriteTargetFileWithTemporary();
    }

    std::optional<Announcement> readAnnouncement (const juce::File& newsFile, const juce::String& runningVersion)
    {
        const auto root = parseNewsDocument (newsFile);

        if (root == nullptr || ! root->getTagName().equalsIgnoreCase (rootTag))
            return {};

        const auto version = root->getStringAttribute (versionAttribute);
        const auto id = root->getStringAttribute (idAttribute);

        if (! isVersionNewer (version, runningVersion))
            return {};

        Announcement announcement;
        announcement.entry = { newVersionTitlePrefix + version, newVersionText, accountPageLink, id };
        announcement.raisesBadge = id.contains (markerWord);
        return announcement;
    }
} // namespace NewsFile
} // namespace wendle
