/*
 * Creates one processor, then eight more, and reads the clock and the process's resident memory
 * between the steps, so that each cost is a difference of two readings. All instances stay alive
 * until the end, since memory freed by one and reused by the next would hide what each needs.
 * Preparing one of them comes last, to keep its buffers out of the creation figures.
 */
#include "bench/Footprint.h"

#include "engine/processor/ZerfalSpheresProcessor.h"

#include <chrono>
#include <unistd.h>

namespace
{
double residentMiB()
{
    // Stays 0 if the file can't be opened or read. The second field counts resident pages: 25600
    // pages of 4096 bytes are 100 MiB.
    long pages = 0, resident = 0;

    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (statm);
    }

    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

Footprint measureFootprint()
{
    constexpr int furtherInstances = 8;
    Footprint result;
    std::vector<std::unique_ptr<ZerfalSpheresProcessor>> instances;

    const auto before = residentMiB();
    auto start = std::chrono::steady_clock::now();
    instances.push_back (std::make_unique<ZerfalSpheresProcessor>());
    result.firstMilliseconds = millisecondsSince (start);
    const auto afterFirst = residentMiB();

    start = std::chrono::steady_clock::now();

    for (int i = 0; i < furtherInstances; ++i)
        instances.push_back (std::make_unique<ZerfalSpheresProcessor>());

    result.ownMilliseconds = millisecondsSince (start) / furtherInstances;
    const auto afterAll = residentMiB();

    result.firstMiB = afterFirst - before;
    result.ownMiB = (afterAll - afterFirst) / furtherInstances;
    // If the first takes 30 MiB and each further one 4 MiB, 26 MiB are shared.
    result.sharedMiB = result.firstMiB - result.ownMiB;

    const auto beforePrepare = residentMiB();
    instances.front()->prepareToPlay (48000.0, 512);
    result.preparedMiB = residentMiB() - beforePrepare;
    return result;
}
