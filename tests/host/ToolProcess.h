#pragma once

#include "tests/support/TestEnvironment.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace hostTest
{
/** The built zerfal-host and the README beside the sources. */
juce::File getHostTool();
juce::File getReadme();

struct ToolRun
{
    int exitCode = -1;
    juce::String out, err;
};

/** A command started in a folder, its standard error kept apart from its output. */
class ToolProcess
{
public:
    ToolProcess (const juce::StringArray& command, const juce::File& folder);

    /** Waits for the end (at most two minutes) and collects what it wrote. */
    ToolRun finish();

private:
    juce::File errors;
    juce::ChildProcess process;
};

/** zerfal-host with these arguments, run to its end in the folder. */
ToolRun runHostTool (const juce::StringArray& args, const juce::File& folder);

/** A user's machine in a temporary folder: a home, a data folder and a
    temporary folder of its own, set in the environment for one scope, with
    the built bundle installed into ~/.vst3. */
class UserFolders
{
public:
    UserFolders();
    ~UserFolders();

    juce::File root, home, data, temporary, work;

    /** Every file and folder below the folder, as paths relative to it. */
    static juce::StringArray listContents (const juce::File& folder);

private:
    test::ScopedEnvironment homeVariable, dataVariable, temporaryVariable;
};
} // namespace hostTest
