#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** One POST of the news address, straight through libcurl so that another
    thread can end it at once: closing an instance must not wait out the
    pauses of a networking layer while its request gives up, nor a name
    lookup that hangs. */
class NewsDownload
{
public:
    struct Limits
    {
        /** Without a connection, or without data, this long: the request gives up. */
        int connectionTimeoutMs;
        /** The whole request, however steadily a server drips its reply. */
        int requestTimeoutMs;
        int maxRedirects;
        /** A longer reply is abandoned while it arrives. */
        int maxReplyBytes;
    };

    enum class Outcome
    {
        complete,
        failed,
        tooLong,
    };

    NewsDownload (const juce::String& address, const Limits& limits);
    ~NewsDownload();

    /** The news thread: runs the request until the reply is complete, it
        fails, it outgrows the limit or cancel() is called. */
    Outcome perform();

    /** Any thread, while the download lives: perform() returns at once. */
    void cancel() noexcept;

    /** The reply's bytes, whole after perform() returned complete. */
    const juce::MemoryBlock& getReply() const noexcept { return reply; }

private:
    static size_t appendReply (char* data, size_t size, size_t count, void* download);

    void* easy = nullptr;
    void* multi = nullptr;
    std::atomic<bool> cancelled { false };
    const size_t maxReplyBytes;
    bool replyTooLong = false;
    juce::MemoryBlock reply;

    JUCE_DECLARE_NON_COPYABLE (NewsDownload)
};
