#pragma once

#include "engine/settings/SettingsStore.h"
#include "news/NewsFile.h"

#include <juce_core/juce_core.h>

#include <atomic>

class NewsDownload;

namespace wendle
{
/** The processor's news service. checkForNews() reads a fresh cached news
    file at once and starts one background download of the product's news
    file, which replaces the cache and rebuilds the entries.

    Threads: checkForNews() and its immediate parse run on the message thread
    before the news thread starts; the download and its parse run on the news
    thread, which gets the download address and the cache file worked out
    beforehand: it uses no settings store and reads no environment variable
    of ours (libcurl still reads its proxy variables when it connects). The
    entry list and the last error sit behind one lock: the news thread swaps
    in a list it has built completely, readers get copies. The new count is
    atomic.

    Limits: the request gives up after connectionTimeoutMs without a
    connection or without data and after requestTimeoutMs in all; a reply
    longer than NewsFile::maxReplyBytes is abandoned while it arrives. None
    of these replaces the cache.

    Teardown: the destructor cancels a request in flight, which then ends at
    once, whether it is looking up the host name, connecting or reading. A
    name lookup cannot be interrupted: it is left to finish on its own in
    libcurl's resolver thread, which keeps libcurl loaded (NewsDownload).
*/
class PluginNotifications : public juce::Thread
{
public:
    explicit PluginNotifications (const juce::String& productIdentifier = NewsFile::productIdentifier);
    ~PluginNotifications() override;

    /** Message thread, once: reads a fresh cache and starts the download,
        unless notifications are switched off. */
    void checkForNews();

    void run() override;

    /** Rebuilds the entries from the cache file checkForNews() found; may
        raise the new count. */
    void parseNewsFile();

    int getNewCount() const noexcept { return newCount.load(); }
    void clearNewCount() noexcept { newCount.store (0); }
    int getNumEntries() const;
    juce::Array<NotificationItem> getEntries() const;

    /** The last download failure; empty while a download runs and after one succeeded. */
    juce::String getLastError() const;

    /** A cache at most this old is shown before the download ends. */
    static constexpr double freshCacheHours = 36.0;

    /** Bounds both the connection and a stalled transfer. */
    static constexpr int connectionTimeoutMs = 5000;
    /** Bounds the whole request, a reply that trickles in included. */
    static constexpr int requestTimeoutMs = 2 * connectionTimeoutMs;
    static constexpr int maxRedirectsToFollow = 5;

    const juce::String productName;

private:
    void setLastError (const juce::String& text);
    bool registerRequest (NewsDownload* request);

    juce::String lastError;
    std::atomic<int> newCount { 0 };
    SettingsStore settings;
    juce::Array<NotificationItem> entries;

    // Worked out on the message thread, at construction and in checkForNews()
    // before the thread starts, so the news thread neither reads our
    // environment variables nor resolves the folders again.
    const juce::String downloadAddress;
    juce::File cacheFile;

    // Guards entries, lastError and activeRequest.
    mutable juce::CriticalSection lock;
    NewsDownload* activeRequest = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
};
} // namespace wendle
