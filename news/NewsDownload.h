#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** One POST of the news address, straight through libcurl so that another
    thread can end it at once: closing an instance must not wait out the
    pauses of a networking layer while its request gives up. */
class NewsDownload
{
public:
    NewsDownload (const juce::String& address, int timeoutMs, int maxRedirects);
    ~NewsDownload();

    /** The news thread: runs the request until the reply is complete, it
        fails or cancel() is called. True when the whole reply arrived. */
    bool perform();

    /** Any thread, while the download lives: perform() returns at once. */
    void cancel() noexcept;

    /** The reply's bytes, whole after perform() returned true. */
    const juce::MemoryBlock& getReply() const noexcept { return reply; }

private:
    static size_t appendReply (char* data, size_t size, size_t count, void* download);

    void* easy = nullptr;
    void* multi = nullptr;
    std::atomic<bool> cancelled { false };
    juce::MemoryBlock reply;

    JUCE_DECLARE_NON_COPYABLE (NewsDownload)
};
