/*
 * Runs the built tool as a child process and gives it a made-up user to run as. ToolProcess starts
 * a command in a folder, and finish, called once, returns its output, errors and exit code;
 * runHostTool does both in one step. UserFolders sets the environment that such a process
 * inherits, so it has to be created first and outlive the run.
 */
#include "tests/host/ToolProcess.h"

#include <gtest/gtest.h>

namespace hostTest
{
juce::File getHostTool() { return juce::File (ZERFAL_HOST_TOOL); }
juce::File getReadme() { return juce::File (ZERFAL_README); }

ToolProcess::ToolProcess (const juce::StringArray& command, const juce::File& folder)
    : errors (juce::File::createTempFile ("zerfal-host-stderr"))
{
    // The script gets the folder as $1 and the error file as $2, shifts them away and replaces
    // itself with the command, so the exit code is the command's own and paths with spaces stay
    // whole.
    juce::StringArray shell { "/bin/sh", "-c", "cd \"$1\" && err=\"$2\" && shift 2 && exec \"$@\" 2>\"$err\"", "sh", folder.getFullPathName(), errors.getFullPathName() };
    shell.addArray (command);
    EXPECT_TRUE (process.start (shell, juce::ChildProcess::wantStdOut)) << command.joinIntoString (" ");
}

ToolRun ToolProcess::finish()
{
    ToolRun run;
    // Read before waiting, because a child that fills the pipe would otherwise block. The two
    // minutes below begin once its output has ended.
    run.out = process.readAllProcessOutput();
    EXPECT_TRUE (process.waitForProcessToFinish (120000));
    run.exitCode = (int) process.getExitCode();
    run.err = errors.loadFileAsString();
    // The file can lie in the temporary folder that tests expect to find empty.
    errors.deleteFile();
    return run;
}

ToolRun runHostTool (const juce::StringArray& args, const juce::File& folder)
{
    juce::StringArray command { getHostTool().getFullPathName() };
    command.addArray (args);
    return ToolProcess (command, folder).finish();
}

UserFolders::UserFolders()
    : root (juce::File::createTempFile ("zerfal-user")),
      home (root.getChildFile ("home")),
      data (root.getChildFile ("data")),
      temporary (root.getChildFile ("tmp")),
      work (root.getChildFile ("work")),
      homeVariable ("HOME", home.getFullPathName()),
      dataVariable ("XDG_DATA_HOME", data.getFullPathName()),
      temporaryVariable ("TMPDIR", temporary.getFullPathName())
{
    for (auto& folder : { home, data, temporary, work })
        EXPECT_TRUE (folder.createDirectory());

    const auto installed = home.getChildFile (".vst3/Zerfal Spheres.vst3");
    EXPECT_TRUE (installed.getParentDirectory().createDirectory());
    EXPECT_TRUE (test::getPluginBundle().copyDirectoryTo (installed));
}

UserFolders::~UserFolders() { root.deleteRecursively(); }

juce::StringArray UserFolders::listContents (const juce::File& folder)
{
    juce::StringArray paths;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (folder));

    paths.sort (false);
    return paths;
}
} // namespace hostTest
