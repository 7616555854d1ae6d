// The news service when the server cannot be reached, refuses, stalls or cuts
// its reply short: construction never waits for the network, the download
// gives up on its own, and destruction cancels it.

#include "tests/news/NewsTestSupport.h"

#include <memory>

using namespace newsTest;
using wendle::PluginNotifications;

namespace
{
enum class Unreachable
{
    refusedPort,
    unansweredPort,
    stalledServer,
};

/** A news server out of reach in one of three ways, for as long as it lives. */
class UnreachableServer
{
public:
    // The refused port needs nothing but an address, so both pointers stay null for it. The other
    // two kinds build a helper that has to stay alive for as long as its address is in use.
    explicit UnreachableServer (Unreachable kind)
    {
        switch (kind)
        {
            case Unreachable::refusedPort:
                baseAddress = getRefusedBaseAddress();
                break;
            case Unreachable::unansweredPort:
                port = std::make_unique<UnansweredPort>();
                baseAddress = port->getBaseAddress();
                break;
            case Unreachable::stalledServer:
                server = std::make_unique<LoopbackHttpServer>();
                // Held before the address is handed out, so no client can get a reply between the
                // server's start and the hold.
                server->holdReplies();
                baseAddress = server->getBaseAddress();
                break;
        }
    }

    juce::String baseAddress;

private:
    // At most one of the two is set, depending on the kind.
    std::unique_ptr<UnansweredPort> port;
    std::unique_ptr<LoopbackHttpServer> server;
};

struct UnreachableCase
{
    const char* name;
    Unreachable kind;
    // True when the service is still waiting once its request is out.
    bool waitsForTheNetwork;
};

// A refused connection can fail at once, so that download may be over before a test looks at it.
// The other two keep the thread waiting until a time-out or a cancel.
const UnreachableCase unreachableCases[] = {
    { "a refused port", Unreachable::refusedPort, false },
    { "a port that never answers", Unreachable::unansweredPort, true },
    { "a server that accepts and stalls", Unreachable::stalledServer, true },
};

const std::string cachedNews = newsDocument ("1.2.0", "zs-cached");

class NetworkFailureTest : public ::testing::Test
{
protected:
    void SetUp() override { test::clearSettingsBase(); }
    // The address is an environment variable of the whole process, so it would otherwise carry
    // over into the next test.
    void TearDown() override { setNewsAddress (idleNewsAddress); }
};
} // namespace

TEST_F (NetworkFailureTest, ConstructionNeverWaitsForTheNetwork)
{
    for (const auto& row : unreachableCases)
    {
        SCOPED_TRACE (row.name);
        test::clearSettingsBase();
        // Declared before the service, so the server outlives it even if the loop body is left
        // early.
        const UnreachableServer unreachable (row.kind);
        setNewsAddress (unreachable.baseAddress);

        auto service = std::make_unique<PluginNotifications>();
        const auto checkTime = millisecondsFor ([&]
                                                { service->checkForNews(); });

        // The bound is half the connection time-out, so a check that waited out the time-out on
        // the calling thread would fail here.
        EXPECT_LT (checkTime, networkFreeBoundMs);

        if (row.waitsForTheNetwork)
        {
            EXPECT_TRUE (service->isThreadRunning()) << "the download ended before the network answered";
        }

        // Ends the download while its server still exists and before the next row changes the
        // address in the environment.
        service.reset();
    }
}

TEST_F (NetworkFailureTest, DestroyingRightAfterTheCheckIsBounded)
{
    for (const auto& row : unreachableCases)
    {
        SCOPED_TRACE (row.name);
        test::clearSettingsBase();
        const UnreachableServer unreachable (row.kind);
        setNewsAddress (unreachable.baseAddress);

        auto service = std::make_unique<PluginNotifications>();
        service->checkForNews();

        // Nothing is waited for after the check, so the thread may be anywhere from starting up to
        // connecting. The bound therefore allows one full connection time-out plus 3000 ms.
        EXPECT_LT (millisecondsFor ([&]
                                    { service.reset(); }),
                   teardownBoundMs);
    }
}

TEST_F (NetworkFailureTest, DestroyingDuringAStalledReplyCancelsIt)
{
    LoopbackHttpServer server;
    server.holdReplies();
    setNewsAddress (server.getBaseAddress());
    writeCache (cachedNews, 2.0);

    auto service = std::make_unique<PluginNotifications>();
    service->checkForNews();
    // Once the request has been read, the connection is known to be established, and the service
    // can only be waiting for the reply. That is the state in which the shorter cancel bound
    // applies.
    ASSERT_TRUE (server.waitForRequests (1, downloadBoundMs));

    // Well into the wait for the reply, but not yet at the time-out.
    juce::Thread::sleep (wendle::PluginNotifications::connectionTimeoutMs / 5);
    // A thread that had already ended would make the teardown quick and the next check
    // meaningless.
    ASSERT_TRUE (service->isThreadRunning());

    // 3000 ms is less than the connection time-out, so the bound can't be met by letting the
    // time-out run its course.
    EXPECT_LT (millisecondsFor ([&]
                                { service.reset(); }),
               cancelBoundMs);
    // The cancelled download must not have emptied or replaced the file written before the check.
    EXPECT_EQ (readBytes (getCacheFile()), cachedNews);
}

TEST_F (NetworkFailureTest, DestroyingDuringAnUnansweredConnectionIsBoundedByTheTimeOut)
{
    UnansweredPort port;
    setNewsAddress (port.getBaseAddress());

    auto service = std::make_unique<PluginNotifications>();
    service->checkForNews();

    // No request can be waited for here because the connection never completes. A fifth of the
    // time-out gives the thread time to start connecting and leaves most of the wait ahead.
    juce::Thread::sleep (wendle::PluginNotifications::connectionTimeoutMs / 5);
    ASSERT_TRUE (service->isThreadRunning());

    EXPECT_LT (millisecondsFor ([&]
                                { service.reset(); }),
               teardownBoundMs);
}

TEST_F (NetworkFailureTest, ADownloadThatCannotConnectGivesUpAndKeepsTheCache)
{
    for (const auto& row : unreachableCases)
    {
        SCOPED_TRACE (row.name);
        test::clearSettingsBase();
        // Two hours old counts as fresh, so the check itself parses this file into an entry. A
        // failed download has to leave both the file and that entry alone.
        writeCache (cachedNews, 2.0);
        const UnreachableServer unreachable (row.kind);
        setNewsAddress (unreachable.baseAddress);

        PluginNotifications service;
        service.checkForNews();

        // Left alone, the time-out ends the download.
        ASSERT_TRUE (service.waitForThreadToExit (downloadBoundMs)) << "the download never gave up";

        EXPECT_EQ (service.getLastError(), "Could not connect to the Veltrasond news server. Check your network.");
        EXPECT_EQ (service.getLastError().length(), 68);
        EXPECT_EQ (readBytes (getCacheFile()), cachedNews);
        // Stops the test before the index below would read from an empty list.
        ASSERT_EQ (service.getNumEntries(), 1);
        EXPECT_EQ (service.getEntries()[0].type, "zs-cached");
    }
}

TEST_F (NetworkFailureTest, AFailedDownloadWithAStaleCacheLeavesNoEntries)
{
    // At 48 hours the file is too old to be shown, so the check yields no entry and the failed
    // download adds none. Being stale doesn't get the file deleted or emptied: its bytes are
    // compared at the end.
    writeCache (cachedNews, 48.0);
    setNewsAddress (getRefusedBaseAddress());

    PluginNotifications service;
    service.checkForNews();
    ASSERT_TRUE (service.waitForThreadToExit (downloadBoundMs));

    EXPECT_EQ (service.getLastError(), wendle::NewsFile::downloadFailedMessage);
    EXPECT_EQ (service.getNumEntries(), 0);
    EXPECT_EQ (readBytes (getCacheFile()), cachedNews);
}

TEST_F (NetworkFailureTest, AReplyCutShortIsNotCached)
{
    LoopbackHttpServer server;
    server.setReply (newsDocument ("1.3.0", "zs-downloaded"));
    // The client receives half of a valid news file and then nothing more. The download has to end
    // by its own time-out and discard what it got, or the cached 1.2.0 file would be replaced by a
    // fragment.
    server.cutRepliesShort();
    setNewsAddress (server.getBaseAddress());
    writeCache (cachedNews, 2.0);

    PluginNotifications service;
    service.checkForNews();
    ASSERT_TRUE (service.waitForThreadToExit (downloadBoundMs)) << "the stalled transfer never timed out";

    EXPECT_EQ (service.getLastError(), wendle::NewsFile::downloadFailedMessage);
    EXPECT_EQ (readBytes (getCacheFile()), cachedNews);
    // The entry still comes from the cache. An id of zs-downloaded, or an empty list, would mean
    // the partial reply had been used.
    ASSERT_EQ (service.getNumEntries(), 1);
    EXPECT_EQ (service.getEntries()[0].type, "zs-cached");
}
