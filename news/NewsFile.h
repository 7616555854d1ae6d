#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace wendle
{
/** One row of the notifications panel. */
struct NotificationItem
{
    juce::String title;
    juce::String text;
    /** Opened when the row is clicked; empty or "#" means no link. */
    juce::String link;
    /** Free text whose words select the row's icon. */
    juce::String type;
};

/** The news file the maker's server provides, and what this product makes of it.
    These values have to match the server; they live here and nowhere else. */
namespace NewsFile
{
    /** The product's name on the news server. */
    constexpr auto productIdentifier = "ZerfalSpheres";

    /** Where the news files live; the download address is this, the product
        identifier and the extension. */
    constexpr auto defaultBaseAddress = "https://news.veltrasond.com/plugins/";

    /** Replaces the base address when set: tests and staging servers. */
    constexpr auto baseAddressVariable = "ZERFAL_SPHERES_NEWS_URL";

    constexpr auto extension = ".vsn";

    /** The root tag (compared ignoring case) and the two attributes read from it. */
    constexpr auto rootTag = "VELTRASOND_NEWS_V1";
    constexpr auto versionAttribute = "version";
    constexpr auto idAttribute = "aid";

    /** An announcement id containing this word (case-sensitive) raises the badge. */
    constexpr auto markerWord = "notify";

    constexpr auto downloadFailedMessage = "Could not connect to the Veltrasond news server. Check your network.";

    constexpr auto unreadableReplyMessage = "The Veltrasond news server sent a reply that is not UTF-8 text.";

    constexpr auto oversizeReplyMessage = "The Veltrasond news server sent a reply too long for a news file.";

    /** A news file is well under 1 KiB: a longer reply is something else and is abandoned. */
    constexpr int maxReplyBytes = 32 * 1024;

    /** The cache writes each bare line feed of a reply as "\r\n", so it holds at
        most twice the reply; a longer file is not read. */
    constexpr int maxCacheFileBytes = 2 * maxReplyBytes;

    constexpr auto newVersionTitlePrefix = "New Version Available: v.";
    constexpr auto newVersionText = "Log in to your account to download the new version.";
    constexpr auto accountPageLink = "https://www.veltrasond.com/account/?source=pni";

    /** The base address in effect: the environment's override when it is set, else the default. */
    juce::String getBaseAddress();

    /** What a news file announces to a product running at a given version. */
    struct Announcement
    {
        NotificationItem entry;
        bool raisesBadge = false;
    };

    /** Writes a reply to the cache file: UTF-8 with "\r\n" line ends, through a
        hidden temporary file that replaces it, so a reader sees the old or the new file. */
    bool writeCacheFile (const juce::File& cacheFile, const juce::String& reply);

    /** Reads a news file. Nothing when the file is no news document, is longer
        than maxCacheFileBytes (of which no more is read) or announces no
        version newer than the running one. */
    std::optional<Announcement> readAnnouncement (const juce::File& newsFile, const juce::String& runningVersion);
} // namespace NewsFile

/** True when the dotted version text candidate is higher than current. Parts
    are compared as numbers from the left, a missing part counting as 0, so
    "1.2" is newer than "1.1.1" and "1.1.1.0" is not. */
bool isVersionNewer (const juce::String& candidate, const juce::String& current);
} // namespace wendle
