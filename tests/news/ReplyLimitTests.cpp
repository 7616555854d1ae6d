// How much the news service takes in: a reply longer than a news file, one
// that never ends and one that trickles in are abandoned without touching the
// cache, and a cache file too long to be news is never parsed.

#include "tests/news/NewsTestSupport.h"

#include <fstream>

using namespace newsTest;
using wendle::PluginNotifications;
using Delivery = newsTest::LoopbackHttpServer::Delivery;

namespace
{
constexpr int replyLimit = wendle::NewsFile::maxReplyBytes;
constexpr int cacheLimit = wendle::NewsFile::maxCacheFileBytes;

/** The bound on what the process may grow by while an endless reply streams
    in. Without a limit on the reply it grew by gigabytes within seconds; with
    one it holds at most replyLimit of it, and the bound leaves ample room for
    whatever else a process allocates meanwhile. */
constexpr juce::int64 memoryGrowthBound = 64 * 1024 * 1024;

const std::string cachedNews = newsDocument ("1.2.0", "zs-cached");

/** A news document announcing a version, padded after its root element to
    exactly the given length. */
std::string paddedNews (const std::string& version, const std::string& id, size_t length, char padding = ' ')
{
    auto text = newsDocument (version, id);
    EXPECT_LE (text.size(), length);
    text.append (length - text.size(), padding);
    return text;
}

/** The process's resident memory, from the kernel's own account. */
juce::int64 residentBytes()
{
    std::ifstream status ("/proc/self/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return juce::String (line.substr (6)).trim().getLargeIntValue() * 1024;

    ADD_FAILURE() << "no VmRSS in /proc/self/status";
    return 0;
}

void expectCachedEntry (const PluginNotifications& service)
{
    const auto entries = service.getEntries();
    ASSERT_EQ (entries.size(), 1);
    EXPECT_EQ (entries[0].type, "zs-cached");
}

struct AbandonedReply
{
    const char* name;
    Delivery delivery;
    std::string body;
    const char* error;
};
} // namespace

TEST_F (NewsServiceTest, RepliesBeyondTheLimitsAreAbandonedAndLeaveTheCache)
{
    // Long enough that trickling it out takes well over the request's bound.
    constexpr auto tricklingLength = (size_t) (3 * PluginNotifications::requestTimeoutMs / LoopbackHttpServer::tricklingPauseMs)
                                     * LoopbackHttpServer::tricklingBytes;
    static_assert (tricklingLength <= (size_t) replyLimit, "the trickling reply has to be short enough to be news");

    const auto tooLong = paddedNews ("1.3.0", "zs-downloaded", (size_t) replyLimit + 1);

    const AbandonedReply cases[] = {
        { "a reply whose length is announced beyond the limit", Delivery::whole, tooLong, wendle::NewsFile::oversizeReplyMessage },
        { "a reply beyond the limit without a length", Delivery::untilClosed, tooLong, wendle::NewsFile::oversizeReplyMessage },
        { "a reply that never ends", Delivery::endless, paddedNews ("1.3.0", "zs-downloaded", 64 * 1024), wendle::NewsFile::oversizeReplyMessage },
        { "a reply that trickles in for longer than a request may take", Delivery::trickling, paddedNews ("1.3.0", "zs-downloaded", tricklingLength), wendle::NewsFile::downloadFailedMessage },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        test::clearSettingsBase();
        writeCache (cachedNews, 2.0);
        const auto cacheModified = getCacheFile().getLastModificationTime();

        LoopbackHttpServer rowServer;
        rowServer.setReply (row.body);
        rowServer.setDelivery (row.delivery);
        setNewsAddress (rowServer.getBaseAddress());

        const auto residentBefore = residentBytes();
        auto peakGrowth = (juce::int64) 0;

        auto service = std::make_unique<PluginNotifications>();
        service->checkForNews();

        // Watched while it runs, so that a download that never stops growing
        // is ended long before it could harm the machine.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) downloadBoundMs;

        while (service->isThreadRunning() && juce::Time::getMillisecondCounter() < end && peakGrowth < memoryGrowthBound)
        {
            peakGrowth = std::max (peakGrowth, residentBytes() - residentBefore);
            juce::Thread::sleep (5);
        }

        EXPECT_FALSE (service->isThreadRunning()) << "the download was not abandoned";
        EXPECT_LT (peakGrowth, memoryGrowthBound);

        if (! service->isThreadRunning())
        {
            EXPECT_EQ (service->getLastError(), row.error);
            EXPECT_EQ (readBytes (getCacheFile()), cachedNews);
            EXPECT_EQ (getCacheFile().getLastModificationTime(), cacheModified);
            expectCachedEntry (*service);
        }

        service.reset();
        EXPECT_GT (rowServer.getNumBodyBytesSent(), 0) << "the server sent nothing: the row tests nothing";
        setNewsAddress (idleNewsAddress);
    }
}

TEST_F (NewsServiceTest, RepliesUpToTheLimitAreCachedAndReadAtTheNextConstruction)
{
    struct Row
    {
        const char* name;
        Delivery delivery;
        char padding;
    };

    // Line feeds are written as CR LF: the cache of a reply at the limit is
    // twice as long, and still read.
    const Row cases[] = {
        { "padded with blanks, its length announced", Delivery::whole, ' ' },
        { "padded with line feeds, without a length", Delivery::untilClosed, '\n' },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        test::clearSettingsBase();
        const auto reply = paddedNews ("1.3.0", "zs-downloaded", (size_t) replyLimit, row.padding);
        server.setReply (reply);
        server.setDelivery (row.delivery);

        {
            PluginNotifications service;
            service.checkForNews();
            finishDownload (service);

            EXPECT_EQ (service.getLastError(), "");
            EXPECT_EQ (readBytes (getCacheFile()), withCrLf (reply));
            ASSERT_EQ (service.getNumEntries(), 1);
            EXPECT_EQ (service.getEntries()[0].type, "zs-downloaded");
        }

        server.holdReplies();
        PluginNotifications next;
        next.checkForNews();
        EXPECT_EQ (next.getNumEntries(), 1) << "the fresh cache was not read at construction";
        server.releaseReplies();
        finishDownload (next);
    }
}

TEST_F (NewsServiceTest, ACacheFileLongerThanTheLimitIsNotParsedAndTheDownloadReplacesIt)
{
    struct Row
    {
        const char* name;
        size_t length;
        bool parsed;
    };

    const Row cases[] = {
        { "a cache at the limit", (size_t) cacheLimit, true },
        { "a cache one byte past the limit", (size_t) cacheLimit + 1, false },
        { "a cache of many megabytes", (size_t) 20 * 1024 * 1024, false },
    };

    const auto fresh = newsDocument ("1.4.0", "zs-fresh");

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        test::clearSettingsBase();
        writeCache (paddedNews ("1.2.0", "zs-cached", row.length, '\n'), 2.0);
        server.holdReplies();
        server.setReply (fresh);

        PluginNotifications service;
        service.checkForNews();

        if (row.parsed)
            expectCachedEntry (service);
        else
            EXPECT_EQ (service.getNumEntries(), 0);

        server.releaseReplies();
        finishDownload (service);

        EXPECT_EQ (service.getLastError(), "");
        EXPECT_EQ (readBytes (getCacheFile()), withCrLf (fresh));
        ASSERT_EQ (service.getNumEntries(), 1);
        EXPECT_EQ (service.getEntries()[0].type, "zs-fresh");
    }
}
