#include "news/PluginNotifications.h"

#include "news/NewsDownload.h"

#include "engine/settings/UntrustedXml.h"
#include "plugin/PluginIdentity.h"

namespace wendle
{
namespace
{

    double getAgeInHours (const juce::File& file)
    {
        // An unreadable modification time reads as 1970: the file counts as stale.
        const auto modified = file.getLastModificationTime().toMilliseconds();
        return (double) (juce::Time::currentTimeMillis() - modified) * 0.001 / 3600.0;
    }
} // namespace

PluginNotifications::PluginNotifications (const juce::String& productIdentifier)
    : juce::Thread (juce::String (PluginIdentity::makerName) + "PN"),
      productName (productIdentifier),
      downloadAddress (NewsFile::getBaseAddress() + productIdentifier + NewsFile::extension)
{
}

PluginNotifications::~PluginNotifications()
{
    signalThreadShouldExit();

    {
        const juce::ScopedLock sl (lock);

        if (activeRequest != nullptr)
            activeRequest->cancel();
    }

    // A cancelled request returns at once.
    stopThread (-1);
}

void PluginNotifications::checkForNews()
{
    // The news thread reads the cache file this sets.
    jassert (! isThreadRunning());

    {
        const juce::ScopedLock sl (lock);
        entries.clear();
    }

    settings.loadShared();
    settings.loadProduct();

    if (! settings.getSharedBool (SharedSettingsKeys::notifications, true))
        return;

    cacheFile = juce::File (settings.getNewsFilePath());

    if (! cacheFile.existsAsFile())
        cacheFile.create();
    else if (getAgeInHours (cacheFile) <= freshCacheHours)
        parseNewsFile();

    startThread();
}

void PluginNotifications::run()
{
    setLastError ({});

    NewsDownload request (downloadAddress, { connectionTimeoutMs, requestTimeoutMs, maxRedirectsToFollow, NewsFile::maxReplyBytes });

    if (! registerRequest (&request))
        return;

    const juce::ScopeGuard unregister { [this]
                                        { registerRequest (nullptr); } };

    const auto outcome = request.perform();

    if (threadShouldExit())
        return;

    // No connection, or a transfer cut short by a time-out or a dropped
    // connection: no news file, and it must not replace a good cache.
    if (outcome == NewsDownload::Outcome::failed)
    {
        setLastError (NewsFile::downloadFailedMessage);
        return;
    }

    // Whatever it is, it is not news, and the cache must stay small.
    if (outcome == NewsDownload::Outcome::tooLong)
    {
        setLastError (NewsFile::oversizeReplyMessage);
        return;
    }

    // Not text that JUCE's strings can hold safely, so no news file either.
    const auto& replyBytes = request.getReply();
    const auto reply = textFromUntrustedBytes (replyBytes.getData(), replyBytes.getSize());

    if (! reply.has_value())
    {
        setLastError (NewsFile::unreadableReplyMessage);
        return;
    }

    // An error page, not news.
    if (reply->containsIgnoreCase ("error"))
    {
        setLastError (*reply);
        return;
    }

    NewsFile::writeCacheFile (cacheFile, *reply);
    parseNewsFile();
}

void PluginNotifications::parseNewsFile()
{
    const auto announcement = NewsFile::readAnnouncement (cacheFile, PluginIdentity::versionString);
    juce::Array<NotificationItem> parsed;

    if (announcement.has_value())
        parsed.add (announcement->entry);

    {
        const juce::ScopedLock sl (lock);
        entries.swapWith (parsed);
    }

    if (announcement.has_value() && announcement->raisesBadge)
        newCount.store (1);
}

int PluginNotifications::getNumEntries() const
{
    const juce::ScopedLock sl (lock);
    return entries.size();
}

juce::Array<NotificationItem> PluginNotifications::getEntries() const
{
    const juce::ScopedLock sl (lock);
    return entries;
}

juce::String PluginNotifications::getLastError() const
{
    const juce::ScopedLock sl (lock);
    return lastError;
}

void PluginNotifications::setLastError (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    lastError = text;
}

bool PluginNotifications::registerRequest (NewsDownload* request)
{
    const juce::ScopedLock sl (lock);

    // Checked under the lock, so the destructor either sees the request to
    // cancel or the thread sees the exit request before connecting.
    if (request != nullptr && threadShouldExit())
        return false;

    activeRequest = request;
    return true;
}
} // namespace wendle
