#pragma once

#include "engine/settings/SettingsStore.h"
#include "news/PluginNotifications.h"
#include "tests/news/LoopbackHttpServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace newsTest
{
/** Where the test main points the news download when a test is done with it. */
constexpr auto idleNewsAddress = "http://127.0.0.1:9/";

/** Generous bounds, far from what a working service needs; each only has to
    separate "bounded" from "waits for the network". */
constexpr int downloadBoundMs = 30000;
constexpr int networkFreeBoundMs = wendle::PluginNotifications::connectionTimeoutMs / 2;

/** Destroying a service whose request is connected but waiting for data:
    the cancel ends it, long before the time-out would. */
constexpr int cancelBoundMs = 3000;
static_assert (cancelBoundMs < wendle::PluginNotifications::connectionTimeoutMs,
               "a teardown that waited for the time-out has to fail the bound");

/** Destroying a service at any moment: at worst a connection attempt waits
    out its time-out. */
constexpr int teardownBoundMs = wendle::PluginNotifications::connectionTimeoutMs + 3000;

using test::readBytes;
using test::writeBytes;

inline juce::File getCacheFile()
{
    return juce::File (SettingsStore().getNewsFilePath());
}

/** What the cache holds for a reply: every bare line feed written as CR LF. */
inline std::string withCrLf (const std::string& text)
{
    std::string result;

    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';

        result += text[i];
    }

    return result;
}

/** A news file as the server writes it. */
inline std::string newsDocument (const std::string& version, const std::string& id, const std::string& tag = wendle::NewsFile::rootTag)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + tag + " version=\"" + version + "\" aid=\"" + id + "\"/>\n";
}

/** Leaves a cache file that was last modified the given number of hours ago. */
inline void writeCache (const std::string& bytes, double ageHours)
{
    const auto cache = getCacheFile();
    writeBytes (cache, bytes);
    const auto modified = juce::Time::getCurrentTime() - juce::RelativeTime::hours (ageHours);
    ASSERT_TRUE (cache.setLastModificationTime (modified));
}

inline void setNotificationsSwitch (bool on)
{
    SettingsStore store;
    store.loadShared();
    store.setSharedInt ("VS-pn1", on ? 1 : 0);
    store.saveShared();
}

inline void setNewsAddress (const juce::String& baseAddress)
{
    setenv (wendle::NewsFile::baseAddressVariable, baseAddress.toRawUTF8(), 1);
}

/** Milliseconds a call takes; for bound checks only. */
template <typename Function>
double millisecondsFor (Function&& function)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    function();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

/** A clean machine and a loopback news server. The address is set before
    any news object exists and put back after the last one is gone, so the
    environment never changes under a running download. */
class NewsServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::clearSettingsBase();
        setNewsAddress (server.getBaseAddress());
    }

    void TearDown() override
    {
        setNewsAddress (idleNewsAddress);
    }

    /** Waits for the one download of a service to end. */
    static void finishDownload (wendle::PluginNotifications& service)
    {
        ASSERT_TRUE (service.waitForThreadToExit (downloadBoundMs)) << "the download did not end";
    }

    LoopbackHttpServer server;
};
} // namespace newsTest
