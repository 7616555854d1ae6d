// Closing an instance of the built VST3 while its news request waits, for a
// name lookup that does not answer or for a server, then unloading the
// module. This process resolves names only through the blocking resolver
// linked into it, which answers nothing, and it has no libcurl of its own:
// unloading the module would take libcurl with it.

#include "BlockingResolver.h"
#include "tests/news/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <link.h>
#include <netdb.h>

#include <string>
#include <vector>

namespace
{
/** What a host's message thread may spend on closing an instance. */
constexpr double closeBoundMs = 20.0;

/** Far beyond what starting a download or ending a thread takes. */
constexpr int waitBoundMs = 20000;

/** Nothing listens on port 9 of the loopback: a request there fails at once. */
constexpr auto idleNewsAddress = "http://127.0.0.1:9/";

int addObjectName (dl_phdr_info* info, size_t, void* names)
{
    static_cast<std::vector<std::string>*> (names)->emplace_back (info->dlpi_name != nullptr ? info->dlpi_name : "");
    return 0;
}

/** The shared objects of this process in the order symbols are looked up in. */
std::vector<std::string> loadedObjects()
{
    std::vector<std::string> names;
    dl_iterate_phdr (addObjectName, &names);
    return names;
}

bool isLoaded (const std::string& fileName)
{
    for (const auto& name : loadedObjects())
        if (name.find (fileName) != std::string::npos)
            return true;

    return false;
}

/** True when every name lookup of this process reaches the blocking resolver
    before the C library's; checked before anything could look a name up. */
::testing::AssertionResult resolverIsActive()
{
    const auto objects = loadedObjects();
    auto resolver = objects.size(), cLibrary = objects.size();

    for (size_t i = 0; i < objects.size(); ++i)
    {
        if (objects[i].find ("libzerfal_blocking_resolver.so") != std::string::npos && resolver == objects.size())
            resolver = i;

        if (objects[i].find ("/libc.so") != std::string::npos && cLibrary == objects.size())
            cLibrary = i;
    }

    if (resolver == objects.size())
        return ::testing::AssertionFailure() << "the blocking resolver is not loaded";

    if (cLibrary < resolver)
        return ::testing::AssertionFailure() << "the C library comes before the blocking resolver";

    // Safe now: the lookup reaches the resolver, which answers at once.
    const auto refused = zerfalRefusedLookups();
    addrinfo* result = nullptr;
    const auto status = getaddrinfo ("probe.zerfal-resolver.invalid", "80", nullptr, &result);

    if (result != nullptr)
        freeaddrinfo (result);

    if (status != EAI_NONAME || zerfalRefusedLookups() != refused + 1)
        return ::testing::AssertionFailure() << "a lookup did not reach the blocking resolver";

    return ::testing::AssertionSuccess();
}

template <typename Predicate>
bool waitUntil (Predicate&& predicate)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) waitBoundMs;

    while (! predicate())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (5);
    }

    return true;
}

bool threadExists (int threadId)
{
    return juce::File ("/proc/self/task/" + juce::String (threadId)).isDirectory();
}

const juce::String bundlePath = juce::File (ZERFAL_VST3_BUNDLE).getFullPathName();
const std::string moduleFileName = "Zerfal Spheres.so";

void setNewsAddress (const juce::String& address)
{
    setenv ("ZERFAL_SPHERES_NEWS_URL", address.toRawUTF8(), 1);
}

/** Loads the module and scans it, creates an instance whose news request goes
    to the given address, waits until the request has got as far as the
    caller looks for, closes the instance and shuts JUCE down, which unloads
    the module. Returns the time the close took. */
template <typename RequestUnderWay>
double openAndCloseInstance (const juce::String& newsAddress, RequestUnderWay&& requestUnderWay)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;

    // An instance the scan may make checks the news at the idle address.
    format.findAllTypesForFile (types, bundlePath);

    if (types.size() != 1)
    {
        ADD_FAILURE() << "no plug-in found in " << bundlePath;
        return 0.0;
    }

    setNewsAddress (newsAddress);
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    setNewsAddress (idleNewsAddress);

    if (instance == nullptr)
    {
        ADD_FAILURE() << "the instance was not created: " << error;
        return 0.0;
    }

    EXPECT_TRUE (requestUnderWay()) << "the instance's news request did not get under way";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    instance.reset();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

TEST (CloseWithNewsPending, ClosingDoesNotWaitForTheLookupAndUnloadingLeavesItNothingToRunInTheModule)
{
    ASSERT_TRUE (resolverIsActive()) << "nothing is constructed: a lookup could leave the machine";
    ASSERT_FALSE (isLoaded ("libcurl")) << "this process has libcurl of its own, so unloading the module cannot take it along";

    const auto newsAddress = juce::String ("http://") + zerfalBlockedHostName() + "/";

    // Twice: a host may load the module again after unloading it.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round + 1));
        const auto blockedBefore = zerfalBlockedLookups();

        const auto closeMs = openAndCloseInstance (newsAddress, [&]
                                                   { return waitUntil ([&]
                                                                       { return zerfalBlockedLookups() > blockedBefore; }); });
        EXPECT_LT (closeMs, closeBoundMs);
        ::testing::Test::RecordProperty ("close ms, round " + std::to_string (round + 1), juce::String (closeMs, 2).toStdString());

        // The module's code may stay mapped after it is unloaded (g++ keeps a
        // module with unique symbols); either way the lookups still run.
        ::testing::Test::RecordProperty ("module mapped after unload, round " + std::to_string (round + 1),
                                         isLoaded (moduleFileName) ? "yes" : "no");

        const auto lookupThread = zerfalLastBlockedThread();
        ASSERT_GT (zerfalBlockedLookups(), blockedBefore);
        EXPECT_TRUE (threadExists (lookupThread)) << "the lookup ended before the module was unloaded: nothing was tested";

        // The lookups return into the code that started them, which must still be there.
        zerfalReleaseBlockedLookups();
        EXPECT_TRUE (waitUntil ([&]
                                { return ! threadExists (lookupThread); }))
            << "the lookup's thread did not end";
    }
}

TEST (CloseWithNewsPending, ClosingDoesNotWaitForTheServer)
{
    ASSERT_TRUE (resolverIsActive()) << "nothing is constructed: a lookup could leave the machine";

    enum class Server
    {
        neverAnswersTheConnection,
        acceptsAndStalls,
        tricklesItsReply,
    };

    const struct
    {
        const char* name;
        Server server;
    } cases[] = {
        { "a port that never answers", Server::neverAnswersTheConnection },
        { "a server that accepts and stalls", Server::acceptsAndStalls },
        { "a server that trickles its reply", Server::tricklesItsReply },
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        std::unique_ptr<newsTest::UnansweredPort> port;
        std::unique_ptr<newsTest::LoopbackHttpServer> server;
        juce::String address;

        if (row.server == Server::neverAnswersTheConnection)
        {
            port = std::make_unique<newsTest::UnansweredPort>();
            address = port->getBaseAddress();
        }
        else
        {
            server = std::make_unique<newsTest::LoopbackHttpServer>();
            // Seconds of trickling.
            server->setReply (std::string (4096, ' '));

            if (row.server == Server::acceptsAndStalls)
                server->holdReplies();
            else
                server->setDelivery (newsTest::LoopbackHttpServer::Delivery::trickling);

            address = server->getBaseAddress();
        }

        const auto closeMs = openAndCloseInstance (address, [&]
                                                   {
                                                       // A connection attempt cannot be seen from here: give it time to start.
                                                       if (server == nullptr)
                                                       {
                                                           juce::Thread::sleep (200);
                                                           return true;
                                                       }

                                                       return server->waitForRequests (1, waitBoundMs); });

        EXPECT_LT (closeMs, closeBoundMs);
        ::testing::Test::RecordProperty (std::string ("close ms, ") + row.name, juce::String (closeMs, 2).toStdString());
    }
}
