// Closing an instance of the built VST3 while its news request waits for a
// name lookup that does not answer, then unloading the module. This process
// resolves names only through the blocking resolver linked into it, which
// answers nothing, and it has no libcurl of its own: unloading the module
// would take libcurl with it.

#include "BlockingResolver.h"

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

/** Loads the module, scans it, creates an instance whose news request then
    blocks in its lookup, closes the instance and shuts JUCE down, which
    unloads the module. Returns the time the close took. */
double openAndCloseBlockedInstance()
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath);

    if (types.size() != 1)
    {
        ADD_FAILURE() << "no plug-in found in " << bundlePath;
        return 0.0;
    }

    const auto lookupsBefore = zerfalBlockedLookups();
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);

    if (instance == nullptr)
    {
        ADD_FAILURE() << "the instance was not created: " << error;
        return 0.0;
    }

    EXPECT_TRUE (waitUntil ([&]
                            { return zerfalBlockedLookups() > lookupsBefore; }))
        << "the instance's news request never looked its host name up";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    instance.reset();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace

TEST (CloseWhileResolving, ClosingDoesNotWaitForTheLookupAndUnloadingLeavesItNothingToRunInTheModule)
{
    ASSERT_TRUE (resolverIsActive()) << "nothing is constructed: a lookup could leave the machine";
    ASSERT_FALSE (isLoaded ("libcurl")) << "this process has libcurl of its own, so unloading the module cannot take it along";

    const auto newsAddress = juce::String ("http://") + zerfalBlockedHostName() + "/";
    setenv ("ZERFAL_SPHERES_NEWS_URL", newsAddress.toRawUTF8(), 1);

    // Twice: a host may load the module again after unloading it.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round + 1));
        const auto blockedBefore = zerfalBlockedLookups();

        const auto closeMs = openAndCloseBlockedInstance();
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
