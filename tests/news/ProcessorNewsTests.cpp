// The news check as every processor runs it at the end of its construction.

#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/news/NewsTestSupport.h"

#include <memory>

using namespace newsTest;

// Follows the news check that a processor starts during its construction, seen from the loopback
// server and from the processor's notifications member. A newer version gives one entry and one
// POST, a switch turned off gives neither request nor cache file, and destruction cuts a waiting
// download short. Reply, switch and cache have to be set up before the processor is built.
TEST_F (NewsServiceTest, AProcessorAnnouncesANewerVersion)
{
    server.setReply (newsDocument ("1.2.0", "zs-1.2.0-notify"));

    ZerfalSpheresProcessor processor;
    finishDownload (processor.notifications);

    const auto entries = processor.notifications.getEntries();
    ASSERT_EQ (entries.size(), 1);
    EXPECT_EQ (entries[0].title, "New Version Available: v.1.2.0");
    EXPECT_EQ (entries[0].type, "zs-1.2.0-notify");
    EXPECT_EQ (processor.notifications.getNewCount(), 1);
    EXPECT_EQ (server.getRequestLines(), juce::StringArray ("POST /ZerfalSpheres.vsn HTTP/1.1"));
}

TEST_F (NewsServiceTest, AProcessorWithNotificationsOffAsksNothing)
{
    setNotificationsSwitch (false);

    {
        ZerfalSpheresProcessor processor;
        EXPECT_FALSE (processor.notifications.isThreadRunning());
    }

    // Checked after the processor is gone, so no thread of its own can still add a request or a
    // file.
    EXPECT_EQ (server.getNumRequests(), 0);
    EXPECT_FALSE (getCacheFile().exists());
}

TEST_F (NewsServiceTest, DestroyingAProcessorCancelsItsStalledDownload)
{
    server.holdReplies();
    writeCache (newsDocument ("1.2.0", "zs-cached"), 2.0);

    auto processor = std::make_unique<ZerfalSpheresProcessor>();

    // Construction returned with the fresh cache shown and the download still waiting.
    EXPECT_EQ (processor->notifications.getNumEntries(), 1);
    // Waits until the request has arrived, so that the destruction timed below meets a download in
    // progress.
    ASSERT_TRUE (server.waitForRequests (1, downloadBoundMs));
    EXPECT_TRUE (processor->notifications.isThreadRunning());

    EXPECT_LT (millisecondsFor ([&]
                                { processor.reset(); }),
               cancelBoundMs);
}
