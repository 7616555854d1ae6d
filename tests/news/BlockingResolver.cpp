/*
 * Stands in for the C library's host lookup functions, so that no name reaches the network. One
 * name blocks its caller in getaddrinfo until a release or the time limit, then fails; other names
 * are counted and fail at once, while null and numeric nodes go on to the system's function. The
 * exported functions let a test read the counters and release the waiting lookups, all under one
 * mutex.
 */
#include "BlockingResolver.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>
#include <sys/syscall.h>
#include <unistd.h>

#define ZERFAL_RESOLVER_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
// The .invalid top-level domain is reserved, so this can't be a real host's name.
constexpr auto blockedName = "news.zerfal-blocked.invalid";

// Long enough for any test to release it first; short enough that a test that
// never does still ends.
constexpr auto longestBlock = std::chrono::minutes (1);

std::mutex mutex;
std::condition_variable releasedCondition;
// Each release ends the lookups blocked until then; later ones block again.
int releases = 0;
int blockedLookups = 0;
int lastBlockedThread = 0;
int refusedLookups = 0;

bool isNumericAddress (const char* node)
{
    unsigned char address[sizeof (in6_addr)];
    return inet_pton (AF_INET, node, address) == 1 || inet_pton (AF_INET6, node, address) == 1;
}

void blockUntilReleased()
{
    std::unique_lock<std::mutex> lock (mutex);
    ++blockedLookups;
    lastBlockedThread = (int) syscall (SYS_gettid);
    // Taken under the lock, so an earlier release does not count: entering at 2, the wait ends
    // when the number moves to 3. Comparing it also covers spurious wakeups.
    const auto releasesBefore = releases;
    releasedCondition.wait_for (lock, longestBlock, [releasesBefore]
                                { return releases != releasesBefore; });
}

void countRefused()
{
    const std::lock_guard<std::mutex> lock (mutex);
    ++refusedLookups;
}

using GetAddrInfo = int (*) (const char*, const char*, const addrinfo*, addrinfo**);
} // namespace

ZERFAL_RESOLVER_EXPORT int getaddrinfo (const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    // No name: a local address for a service; a numeric one: a conversion.
    // Neither asks the network, and the system's function may do them.
    if (node == nullptr || isNumericAddress (node))
    {
        // RTLD_NEXT finds the definition after this one in the search order; a plain call to
        // getaddrinfo would come back here.
        static const auto system = reinterpret_cast<GetAddrInfo> (dlsym (RTLD_NEXT, "getaddrinfo"));

        if (system == nullptr)
            return EAI_FAIL;

        addrinfo numericHints {};

        if (hints != nullptr)
            numericHints = *hints;

        // Makes the system's function fail rather than look up a name. The caller's hints are
        // const, hence the copy.
        numericHints.ai_flags |= AI_NUMERICHOST;
        return system (node, service, &numericHints, result);
    }

    if (std::strcmp (node, blockedName) == 0)
        blockUntilReleased();
    else
        countRefused();

    return EAI_NONAME;
}

ZERFAL_RESOLVER_EXPORT hostent* gethostbyname (const char*)
{
    countRefused();
    h_errno = HOST_NOT_FOUND;
    return nullptr;
}

ZERFAL_RESOLVER_EXPORT hostent* gethostbyname2 (const char*, int)
{
    countRefused();
    h_errno = HOST_NOT_FOUND;
    return nullptr;
}

ZERFAL_RESOLVER_EXPORT int gethostbyname_r (const char*, hostent*, char*, size_t, hostent** result, int* error)
{
    countRefused();
    *result = nullptr;
    *error = HOST_NOT_FOUND;
    // Not found is told by the null result and the error code, not by the return value.
    return 0;
}

ZERFAL_RESOLVER_EXPORT int gethostbyname2_r (const char*, int, hostent*, char*, size_t, hostent** result, int* error)
{
    countRefused();
    *result = nullptr;
    *error = HOST_NOT_FOUND;
    return 0;
}

ZERFAL_RESOLVER_EXPORT const char* zerfalBlockedHostName()
{
    return blockedName;
}

ZERFAL_RESOLVER_EXPORT int zerfalBlockedLookups()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return blockedLookups;
}

ZERFAL_RESOLVER_EXPORT int zerfalLastBlockedThread()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return lastBlockedThread;
}

ZERFAL_RESOLVER_EXPORT int zerfalRefusedLookups()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return refusedLookups;
}

ZERFAL_RESOLVER_EXPORT void zerfalReleaseBlockedLookups()
{
    {
        // Changed under the lock, so a waiter can't test the old number and then miss the
        // notification.
        const std::lock_guard<std::mutex> lock (mutex);
        ++releases;
    }

    releasedCondition.notify_all();
}
