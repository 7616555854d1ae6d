/*
 * Serves news replies over the loopback from a single thread: it accepts a connection, reads the
 * request, waits until replies are released, sends the body as configured and drops the connection
 * before taking the next. Tests change the reply and read the request lines under one lock, while
 * one event opens the gate for replies and another reports arrivals. The thread waits for clients
 * and for the gate in short polls so that it notices a stop. Beside the server stand a port that
 * leaves connection attempts hanging, a port that refuses them, and a process-wide set-up run
 * before the tests.
 */
#include "tests/news/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace newsTest
{
namespace
{
    constexpr auto loopback = "127.0.0.1";
    constexpr int pollMilliseconds = 20;

    juce::String baseAddressFor (int port)
    {
        return "http://" + juce::String (loopback) + ":" + juce::String (port) + "/";
    }

    constexpr int writeWaitMilliseconds = 5000;

    // Reading left the socket non-blocking, so a send takes only what fits
    // into the socket's buffer; a large reply needs several.
    bool writeAll (juce::StreamingSocket& connection, const std::string& bytes)
    {
        // An empty string sends nothing and counts as success. A partial write only moves the
        // start: if 1000 of 4096 bytes fit, the next write begins at byte 1000 with 3096 to go.
        for (size_t sent = 0; sent < bytes.size();)
        {
            const auto numWritten = connection.write (bytes.data() + sent, (int) (bytes.size() - sent));

            if (numWritten > 0)
            {
                sent += (size_t) numWritten;
                continue;
            }

            const auto bufferFull = numWritten < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);

            // Only a full buffer is worth waiting for; any other failure ends the reply. A client
            // that leaves no room for five seconds ends it too, which also bounds how long this
            // wait can delay a stop.
            if (! bufferFull || connection.waitUntilReady (false, writeWaitMilliseconds) != 1)
                return false;
        }

        return true;
    }
} // namespace

LoopbackHttpServer::LoopbackHttpServer()
    : juce::Thread ("LoopbackHttpServer")
{
    // The event resets only by hand, so this one signal lets every reply through until
    // holdReplies() is called.
    released.signal();

    if (! listener.createListener (0, loopback))
    {
        ADD_FAILURE() << "cannot listen on " << loopback;
        return;
    }

    // The port is settled before the thread starts and not written afterwards, so getBaseAddress()
    // reads it without the lock. If listening failed it stays 0 and no thread runs.
    port = listener.getBoundPort();
    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Waits without limit, because the thread uses the listener, the lock and the events, which
    // must outlive it.
    stopThread (-1);
    listener.close();
}

juce::String LoopbackHttpServer::getBaseAddress() const
{
    return baseAddressFor (port);
}

void LoopbackHttpServer::setReply (const std::string& body)
{
    const juce::ScopedLock sl (lock);
    replyBody = body;
}

void LoopbackHttpServer::holdReplies()
{
    released.reset();
}

void LoopbackHttpServer::releaseReplies()
{
    released.signal();
}

void LoopbackHttpServer::cutRepliesShort()
{
    const juce::ScopedLock sl (lock);
    cutShort = true;
}

void LoopbackHttpServer::setDelivery (Delivery newDelivery)
{
    const juce::ScopedLock sl (lock);
    delivery = newDelivery;
}

bool LoopbackHttpServer::waitForRequests (int count, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    // Counts from the server's construction, not from this call: a request that came earlier
    // satisfies the wait at once.
    while (getNumRequests() < count)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        // The event only shortens the pause. It may still be set from an earlier request, so the
        // count decides.
        requestArrived.wait (pollMilliseconds);
    }

    return true;
}

int LoopbackHttpServer::getNumRequests() const
{
    const juce::ScopedLock sl (lock);
    return requestLines.size();
}

juce::StringArray LoopbackHttpServer::getRequestLines() const
{
    const juce::ScopedLock sl (lock);
    return requestLines;
}

void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        // Accepting blocks with no time limit, so it is tried only once a client is there;
        // otherwise a stop could go unnoticed.
        if (listener.waitUntilReady (true, pollMilliseconds) != 1)
            continue;

        // The connection is closed when its pointer goes out of scope here, which is what marks
        // the end of a body sent without a length.
        if (std::unique_ptr<juce::StreamingSocket> connection { listener.waitForNextConnection() })
            serve (*connection);
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& connection)
{
    if (! readRequest (connection) || ! waitUntilReleased())
        return;

    std::string body;
    bool cut = false;
    auto how = Delivery::whole;

    {
        // Copied after the release, so settings changed while a reply was held still apply to it.
        // The lock is dropped before sending, so a slow reply does not block the test's thread.
        const juce::ScopedLock sl (lock);
        body = replyBody;
        cut = cutShort;
        how = delivery;
    }

    const auto withLength = how == Delivery::whole || how == Delivery::trickling;
    const std::string header = "HTTP/1.1 200 OK\r\n"
                               "Content-Type: text/xml\r\n"
                               + (withLength ? "Content-Length: " + std::to_string (body.size()) + "\r\n" : std::string())
                               + "Connection: close\r\n\r\n";

    if (! writeAll (connection, header))
        return;

    // Takes precedence over the delivery. With a length announced, a body of 100 bytes promises
    // 100 and sends 50; the connection then stays open, so the client sees silence instead of a
    // hang-up.
    if (cut)
    {
        sendBody (connection, body.substr (0, body.size() / 2));
        stallUntilStopped();
        return;
    }

    switch (how)
    {
        case Delivery::whole:
        case Delivery::untilClosed:
            sendBody (connection, body);
            break;

        case Delivery::endless:
            // An empty body would loop without sending anything, hence the check.
            while (! threadShouldExit() && ! body.empty() && sendBody (connection, body))
            {
            }
            break;

        case Delivery::trickling:
            // 4096 bytes make 103 pieces, the last of 16 bytes, and take a little over five
            // seconds. A stop wakes the pause, which then returns true and ends the reply.
            for (size_t start = 0; start < body.size() && ! threadShouldExit(); start += tricklingBytes)
                if (! sendBody (connection, body.substr (start, tricklingBytes)) || wait (tricklingPauseMs))
                    break;
            break;
    }
}

bool LoopbackHttpServer::sendBody (juce::StreamingSocket& connection, const std::string& bytes)
{
    if (! writeAll (connection, bytes))
        return false;

    // Counted once the whole piece is written; headers are left out.
    numBodyBytesSent += (juce::int64) bytes.size();
    return true;
}

bool LoopbackHttpServer::readRequest (juce::StreamingSocket& connection)
{
    std::string received;
    size_t headerEnd = std::string::npos;
    size_t expectedSize = 0;

    while (! threadShouldExit())
    {
        if (headerEnd == std::string::npos)
        {
            headerEnd = received.find ("\r\n\r\n");

            if (headerEnd != std::string::npos)
            {
                const juce::String header (received.substr (0, headerEnd));
                const auto lines = juce::StringArray::fromLines (header);
                int contentLength = 0;

                for (const auto& line : lines)
                    if (line.startsWithIgnoreCase ("Content-Length:"))
                        contentLength = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();

                // The 4 is the blank line's length: headers ending at 60 with a content length of
                // 5 need 69 bytes. Without that header the request is complete at the blank line.
                expectedSize = headerEnd + 4 + (size_t) contentLength;

                const juce::ScopedLock sl (lock);
                requestLines.add (lines[0]);
            }
        }

        if (headerEnd != std::string::npos && received.size() >= expectedSize)
        {
            requestArrived.signal();
            return true;
        }

        if (connection.waitUntilReady (true, pollMilliseconds) != 1)
            continue;

        char buffer[1024];
        const auto numRead = connection.read (buffer, (int) sizeof (buffer), false);

        // The client hung up or the read failed: the connection is dropped without a reply.
        if (numRead <= 0)
            return false;

        received.append (buffer, (size_t) numRead);
    }

    return false;
}

bool LoopbackHttpServer::waitUntilReleased()
{
    while (! threadShouldExit())
        if (released.wait (pollMilliseconds))
            return true;

    return false;
}

void LoopbackHttpServer::stallUntilStopped()
{
    while (! threadShouldExit())
        wait (pollMilliseconds);
}

UnansweredPort::UnansweredPort()
{
    socketHandle = ::socket (AF_INET, SOCK_STREAM, 0);

    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port 0 asks for any free port; getsockname() writes the chosen one back into this address.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);

    // A backlog of 0 queues one connection; the filler takes that place and
    // is never accepted, so later attempts get no answer at all.
    const auto listening = socketHandle >= 0
                           && ::bind (socketHandle, (const sockaddr*) &address, sizeof (address)) == 0
                           && ::listen (socketHandle, 0) == 0
                           && ::getsockname (socketHandle, (sockaddr*) &address, &length) == 0;

    if (! listening)
    {
        ADD_FAILURE() << "cannot listen on " << loopback;
        return;
    }

    port = ntohs (address.sin_port);

    // The kernel completes this connection by itself, without an accept. The filler is a member
    // because its place in the queue must stay taken for as long as the port is in use.
    if (! queueFiller.connect (loopback, port, 2000))
        ADD_FAILURE() << "cannot fill the connection queue of port " << port;
}

UnansweredPort::~UnansweredPort()
{
    queueFiller.close();

    if (socketHandle >= 0)
        ::close (socketHandle);
}

juce::String UnansweredPort::getBaseAddress() const
{
    return baseAddressFor (port);
}

juce::String getRefusedBaseAddress()
{
    // An ephemeral port, closed again: nothing listens there now.
    juce::StreamingSocket probe;

    if (! probe.createListener (0, loopback))
    {
        ADD_FAILURE() << "cannot listen on " << loopback;
        return {};
    }

    const auto port = probe.getBoundPort();
    probe.close();
    return baseAddressFor (port);
}
} // namespace newsTest

namespace
{
// Set once before any test: a client that hangs up must not kill the test
// process through SIGPIPE, and a proxy named in the environment must never
// carry a loopback request anywhere else.
class LoopbackEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::signal (SIGPIPE, SIG_IGN);
        setenv ("no_proxy", "127.0.0.1", 1);
        setenv ("NO_PROXY", "127.0.0.1", 1);
    }
};

// Registered during static initialisation, before the tests run; googletest owns the object and
// deletes it.
[[maybe_unused]] const auto* const loopbackEnvironment = ::testing::AddGlobalTestEnvironment (new LoopbackEnvironment);
} // namespace
