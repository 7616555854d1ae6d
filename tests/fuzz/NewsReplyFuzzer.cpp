// News: any reply of the news server, handled as the news thread handles it
// (refused, or cached and parsed), and any content of the cache file itself.

#include "FuzzSupport.h"

#include "engine/settings/SettingsStore.h"
#include "engine/settings/UntrustedXml.h"
#include "news/NewsFile.h"
#include "plugin/PluginIdentity.h"

namespace
{
juce::File getCacheFile()
{
    static const juce::File file (SettingsStore().getNewsFilePath());
    return file;
}

void checkAnnouncement (const juce::File& cache)
{
    const auto announcement = wendle::NewsFile::readAnnouncement (cache, PluginIdentity::versionString);

    if (! announcement.has_value())
        return;

    const auto& entry = announcement->entry;
    fuzz::check (entry.title.startsWith (wendle::NewsFile::newVersionTitlePrefix), "an entry titled as a new version");
    fuzz::check (wendle::isVersionNewer (entry.title.fromFirstOccurrenceOf (wendle::NewsFile::newVersionTitlePrefix, false, false), PluginIdentity::versionString),
                 "an entry only for a newer version");
    fuzz::check (entry.link == wendle::NewsFile::accountPageLink, "the account page as its link");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto cache = getCacheFile();

    // The reply, as the news thread takes it.
    if (const auto reply = size <= (size_t) wendle::NewsFile::maxReplyBytes ? textFromUntrustedBytes (data, size) : std::nullopt;
        reply.has_value() && ! reply->containsIgnoreCase ("error"))
    {
        fuzz::check (wendle::NewsFile::writeCacheFile (cache, *reply), "the cache written");
        checkAnnouncement (cache);
    }

    // The same bytes as a cache file someone else left.
    fuzz::check (cache.replaceWithData (data, size), "the cache replaced");
    checkAnnouncement (cache);

    fuzz::checkStoreStaysInsideTheRoot();
    return 0;
}
