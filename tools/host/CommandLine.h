#pragma once

#include "tools/host/ParameterAssignment.h"

#include <optional>
#include <vector>

/** The bounds the tool accepts; the help text quotes them. */
namespace Limits
{
constexpr double minRate = 8000.0, maxRate = 192000.0;
constexpr int minBlock = 1, maxBlock = 16384;
constexpr double minTempo = 20.0, maxTempo = 999.0;
constexpr double maxTailSeconds = 60.0;
/** Input plus tail; keeps the rendered buffers to a few hundred megabytes at most. */
constexpr double maxRenderSeconds = 600.0;
/** Silence run through the plug-in before the render and discarded, as a DAW
    that has had it running plays it: every glide that the set values start
    (a delay time's lasts 0.7 s) has landed when the render begins. */
constexpr double prerollSeconds = 1.0;
} // namespace Limits

/** Exit codes: 0 done, 1 a file or the plug-in failed, 2 a refused command line. */
namespace ExitCode
{
constexpr int done = 0, failed = 1, refused = 2;
} // namespace ExitCode

struct Options
{
    juce::File plugin, input, output;
    bool list = false, playing = true, monoIn = false, monoOut = false, userSettings = false;
    std::optional<double> rate;
    double tempo = 120.0, tailSeconds = 2.0;
    int block = 512;
    std::vector<ParameterAssignment> assignments;
};

/** Reads the arguments into options; on a refused argument returns why. */
juce::String parseCommandLine (const juce::StringArray& args, Options& options);

juce::String getUsage();
