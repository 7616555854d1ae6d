#pragma once

// What every fuzz target shares: a private settings root, no network, JUCE
// started, and the invariants the product must keep after any input.

#include "engine/processor/ZerfalSpheresProcessor.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// libFuzzer's entry points: every target defines the second; the first, here
// for all, calls setUp and builds the processor.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace fuzz
{
/** Stops the run with a message: libFuzzer keeps the input that led here. */
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

/** The settings root of this run, inside a fresh temporary folder. */
juce::File getSettingsBase();

/** Once per process: the temporary settings root (with news switched off, so no
    processor starts a download), a loopback news address, JUCE started. */
void setUp();

/** One processor for the whole run, built after setUp. */
ZerfalSpheresProcessor& getProcessor();

/** Every parameter finite and in 0..1, and each stored value inside its range. */
void checkParameters (ZerfalSpheresProcessor& processor);

/** Every folder and file the settings store names lies inside the settings root. */
void checkStoreStaysInsideTheRoot();

inline std::string toBytes (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}
} // namespace fuzz
