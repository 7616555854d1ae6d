// The audio thread after prepareToPlay: no heap call and no page fault in any
// block, whatever the host does between and inside blocks.

#include "tests/realtime/HeapCallCounter.h"
#include "tools/scenarios/HostScenarios.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blocksPerScenario = 200;

struct Cost
{
    int64_t heapCalls = 0;
    long pageFaults = 0;
};

long pageFaultsOfThisThread()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A long-lived thread that runs one job at a time and reports what the job
// cost on it, as a host's audio thread runs its callbacks.
class AudioThread
{
public:
    AudioThread()
        : thread ([this]
                  { loop(); })
    {
    }

    ~AudioThread()
    {
        {
            const std::lock_guard lock (mutex);
            quit = true;
        }

        wake.notify_all();
        thread.join();
    }

    Cost run (std::function<void()> newJob)
    {
        std::unique_lock lock (mutex);
        job = std::move (newJob);
        done = false;
        wake.notify_all();
        wake.wait (lock, [this]
                   { return done; });
        return cost;
    }

private:
    void loop()
    {
        // A host's audio thread has long used its stack.
        volatile char stack[512 * 1024];

        for (size_t i = 0; i < sizeof (stack); i += 4096)
            stack[i] = 0;

        std::unique_lock lock (mutex);

        for (;;)
        {
            wake.wait (lock, [this]
                       { return quit || (job && ! done); });

            if (quit)
                return;

            const auto faultsBefore = pageFaultsOfThisThread();
            int64_t heapCalls;

            {
                const test::ScopedHeapCallCount heap;
                job();
                heapCalls = heap.getCount();
            }

            cost = { heapCalls, pageFaultsOfThisThread() - faultsBefore };
            job = nullptr;
            done = true;
            wake.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool done = true, quit = false;
    Cost cost;
    std::thread thread;
};

Cost runScenario (AudioThread& audioThread, const HostScenario& scenario, int blockSize)
{
    const auto host = prepareScenarioHost (scenario, sampleRate, blockSize);

    return audioThread.run ([&]
                            {
                                for (int index = 0; index < blocksPerScenario; ++index)
                                    scenario.eachBlock (*host, index); });
}
} // namespace

TEST (AudioThread, NoHeapCallAndNoPageFaultAfterPrepare)
{
    AudioThread audioThread;

    // The first run of each path faults the program's own code in: that pass
    // counts heap calls only. The second pass starts from fresh instances
    // whose memory only prepareToPlay has touched.
    for (const bool countFaults : { false, true })
    {
        // Large blocks get buffers from fresh heap pages that only prepareToPlay may touch.
        for (const int blockSize : { 256, 4096 })
        {
            for (const auto& scenario : getHostScenarios())
            {
                const auto cost = runScenario (audioThread, scenario, blockSize);
                EXPECT_EQ (cost.heapCalls, 0) << scenario.name << " at " << blockSize;

                if (countFaults)
                {
                    EXPECT_EQ (cost.pageFaults, 0) << scenario.name << " at " << blockSize;
                }
            }
        }
    }
}
