#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <string>

namespace newsTest
{
/** A small HTTP server on 127.0.0.1 and an ephemeral port, one connection at
    a time, for the news download to talk to. It answers every request with
    the reply set last; held replies wait until released, which makes it a
    server that accepts and then stalls.
*/
class LoopbackHttpServer : private juce::Thread
{
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    /** "http://127.0.0.1:<port>/", the base address of the news download. */
    juce::String getBaseAddress() const;

    /** The body is sent byte for byte, with a 200 status. */
    void setReply (const std::string& body);

    /** Replies wait for releaseReplies(); without it they never come. */
    void holdReplies();
    void releaseReplies();

    /** Sends the headers and only the first half of the body, then stalls. */
    void cutRepliesShort();

    enum class Delivery
    {
        /** With its length, as fast as the connection takes it. */
        whole,
        /** Without a length: the body ends when the server closes the connection. */
        untilClosed,
        /** Without a length, the body sent again and again until the client hangs up. */
        endless,
        /** With its length, a few bytes at a time with a pause after each. */
        trickling,
    };

    void setDelivery (Delivery delivery);

    /** Body bytes sent on all connections so far. */
    juce::int64 getNumBodyBytesSent() const noexcept { return numBodyBytesSent.load(); }

    /** How fast a trickling reply comes: well above any lowest speed a client
        gives up at, so only a bound on the whole request ends it early. */
    static constexpr int tricklingBytes = 40;
    static constexpr int tricklingPauseMs = 50;

    /** Waits until this many requests have been read completely. */
    bool waitForRequests (int count, int timeoutMilliseconds);
    int getNumRequests() const;

    /** The request lines seen so far, such as "POST /ZerfalSpheres.vsn HTTP/1.1". */
    juce::StringArray getRequestLines() const;

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);
    bool readRequest (juce::StreamingSocket& connection);
    bool waitUntilReleased();
    void stallUntilStopped();
    bool sendBody (juce::StreamingSocket& connection, const std::string& bytes);

    juce::StreamingSocket listener;
    int port = 0;

    mutable juce::CriticalSection lock;
    std::string replyBody;
    bool cutShort = false;
    Delivery delivery = Delivery::whole;
    std::atomic<juce::int64> numBodyBytesSent { 0 };
    juce::StringArray requestLines;
    juce::WaitableEvent released { true };
    juce::WaitableEvent requestArrived;
};

/** A port on 127.0.0.1 that listens but never completes a connection: its
    queue is full, so the kernel drops new connection attempts unanswered. */
class UnansweredPort
{
public:
    UnansweredPort();
    ~UnansweredPort();

    juce::String getBaseAddress() const;

private:
    int socketHandle = -1;
    int port = 0;
    juce::StreamingSocket queueFiller;
};

/** A base address on 127.0.0.1 whose port nothing listens on. */
juce::String getRefusedBaseAddress();
} // namespace newsTest
