// What the README tells a user, checked against the built tool and bundle:
// its commands run exactly as written, its tables match what the tool lists.

#include "tests/host/ToolProcess.h"

#include <gtest/gtest.h>

namespace
{
using hostTest::UserFolders;

juce::String readReadme() { return hostTest::getReadme().loadFileAsString(); }

/** The text under a "## " heading, up to the next one. */
juce::String getSection (const juce::String& heading)
{
    const auto readme = readReadme();
    // The newlines on both sides make the heading match a whole line, so a longer one that starts
    // alike is not taken.
    const auto start = readme.indexOf ("\n## " + heading + "\n");
    EXPECT_GE (start, 0) << heading;

    if (start < 0)
        return {};

    // The 5 counts "\n## " and the closing newline: for Uninstall, 9 + 5 = 14 characters are
    // skipped. A "### " heading does not end the section, as its third # stands where the space
    // must be.
    const auto body = readme.substring (start + heading.length() + 5);
    const auto end = body.indexOf ("\n## ");
    return end < 0 ? body : body.substring (0, end);
}

/** The section's one ```sh block. */
juce::String getCommands (const juce::String& heading)
{
    const auto section = getSection (heading);
    const auto start = section.indexOf ("```sh\n");
    EXPECT_GE (start, 0) << heading;
    const auto block = section.substring (start + 6);
    return block.substring (0, block.indexOf ("```"));
}

/** Runs commands in the user's work folder as bash runs them, stopping at the first failure. */
hostTest::ToolRun runAsWritten (const juce::String& commands, const UserFolders& user)
{
    // Without -e bash would go on after a failed command and report only the last one's status.
    return hostTest::ToolProcess ({ "/bin/bash", "-e", "-c", commands }, user.work).finish();
}

juce::File getBuildRoot() { return juce::File (ZERFAL_BUILD_ROOT); }

TEST (ReadmeCommands, TheDawInstallCommandsInstallTheBundleWhereHostsLook)
{
    UserFolders user;
    // UserFolders has already installed the bundle here; it has to go first, or the check at the
    // end could pass without the commands installing anything.
    ASSERT_TRUE (user.home.getChildFile (".vst3").deleteRecursively());
    // The link gives the work folder a build entry, so paths relative to build lead to the real
    // build tree.
    ASSERT_TRUE (getBuildRoot().createSymbolicLink (user.work.getChildFile ("build"), true));

    const auto run = runAsWritten (getCommands ("Use it in a DAW"), user);

    EXPECT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (user.home.getChildFile (".vst3/Zerfal Spheres.vst3/Contents/x86_64-linux/Zerfal Spheres.so").existsAsFile());
}

TEST (ReadmeCommands, TheHostToolExamplesRunAsWrittenAndWriteTheirFiles)
{
    const auto toolFromBuild = "tools/host/zerfal-host_artefacts/Release/zerfal-host";
    EXPECT_EQ (getBuildRoot().getChildFile (toolFromBuild), hostTest::getHostTool());
    EXPECT_TRUE (getSection ("The host tool").contains (juce::String ("`build/") + toolFromBuild + "`"));

    UserFolders user;
    // Put first in PATH, the built tool is found before an installed one, while the rest stays for
    // the shell's other commands.
    const test::ScopedEnvironment path ("PATH", hostTest::getHostTool().getParentDirectory().getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}));
    const auto commands = getCommands ("The host tool");
    const auto run = runAsWritten (commands, user);
    EXPECT_EQ (run.exitCode, 0) << run.err;

    auto outputs = 0;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (auto& word : juce::StringArray::fromTokens (commands, " \n", "\""))
    {
        if (! word.endsWith (".wav"))
            continue;

        ++outputs;
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (user.work.getChildFile (word)));
        ASSERT_NE (reader, nullptr) << word;
        EXPECT_GT (reader->lengthInSamples, 0) << word;
    }

    // Keeps the loop from passing with nothing checked, should the examples stop naming .wav
    // files.
    EXPECT_GE (outputs, 3) << commands;
}

TEST (ReadmeCommands, TheSettingsFoldersAreWhereItSaysAndUninstallRemovesThem)
{
    UserFolders user;
    const test::ScopedEnvironment noBase ("VELTRASOND_SETTINGS_BASE", {});
    const test::ScopedEnvironment noData ("XDG_DATA_HOME", {});

    const auto plugin = user.home.getChildFile (".vst3/Zerfal Spheres.vst3");
    // This run comes before the folder checks, and a failure stops the test, since the paths below
    // are expected to exist after it.
    const auto run = hostTest::runHostTool ({ "--plugin", plugin.getFullPathName(), "--user-settings", "--list" }, user.work);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto dataFolder = user.home.getChildFile (".local/share");
    auto listedPaths = 0;

    for (auto& line : juce::StringArray::fromLines (getSection ("Settings, presets and the news check")))
    {
        if (! line.startsWith ("| `Veltrasond/"))
            continue;

        ++listedPaths;
        const auto path = line.fromFirstOccurrenceOf ("`", false, false).upToFirstOccurrenceOf ("`", false, false);
        EXPECT_TRUE (dataFolder.getChildFile (path).exists()) << path;
    }

    EXPECT_EQ (listedPaths, 4);
    EXPECT_TRUE (getSection ("Settings, presets and the news check").contains ("`~/.local/share/Veltrasond`"));

    // Runs last, as it removes what the checks above look for.
    const auto uninstall = runAsWritten (getCommands ("Uninstall"), user);
    EXPECT_EQ (uninstall.exitCode, 0) << uninstall.err;
    EXPECT_FALSE (plugin.exists());
    EXPECT_FALSE (dataFolder.getChildFile ("Veltrasond").exists());
}

/** The list the tool prints, one row of columns per parameter. */
std::vector<juce::StringArray> listParameters (const UserFolders& user, const juce::StringArray& extraArgs)
{
    juce::StringArray args { "--plugin", user.home.getChildFile (".vst3/Zerfal Spheres.vst3").getFullPathName(), "--list" };
    args.addArray (extraArgs);
    const auto run = hostTest::runHostTool (args, user.work);
    EXPECT_EQ (run.exitCode, 0) << run.err;

    std::vector<juce::StringArray> rows;

    // Without trim the final newline would add an empty row and upset the count. Empty columns are
    // kept, so an index means the same column in each row.
    for (auto& line : juce::StringArray::fromLines (run.out.trim()))
        rows.push_back (juce::StringArray::fromTokens (line, "\t", {}));

    return rows;
}

TEST (ReadmeParameters, TheTableHasEveryParameterTheToolListsWithItsRangeAndDefault)
{
    UserFolders user;
    const auto listed = listParameters (user, {});
    std::vector<juce::StringArray> table;

    // Cutting 2 characters at each end drops the outer bars, so "| a | b | c | d |" splits into
    // four cells. A rule line such as "|---|" fails the first test and is skipped.
    for (auto& line : juce::StringArray::fromLines (getSection ("Parameters")))
        if (line.startsWith ("| ") && ! line.startsWith ("| parameter |"))
            table.push_back (juce::StringArray::fromTokens (line.substring (2, line.length() - 2), "|", {}));

    // Fatal, as the loop uses one index for both lists; the table must also keep the tool's order.
    ASSERT_EQ (table.size(), listed.size());
    ASSERT_EQ (listed.size(), 19u);
    EXPECT_TRUE (readReadme().contains ("It has\n18 automatable parameters"));
    EXPECT_TRUE (readReadme().contains ("a host lists 19"));

    for (size_t index = 0; index < table.size(); ++index)
    {
        const auto& row = table[index];
        const auto& parameter = listed[index];
        ASSERT_EQ (row.size(), 4) << row.joinIntoString ("|");
        ASSERT_EQ (parameter.size(), 6);
        SCOPED_TRACE (row[0]);

        EXPECT_EQ (row[0].trim().upToFirstOccurrenceOf (" (", false, false), parameter[1]);
        // The semicolon after the range stops a longer one from matching by its start: "0 to 10"
        // does not accept "0 to 100".
        EXPECT_TRUE (row[1].trim().startsWith (parameter[4] + " to " + parameter[5] + ";") || row[1].trim() == parameter[4] + " to " + parameter[5]);
        EXPECT_EQ (row[2].trim(), parameter[3]);

        // "; with Delay Sync off 10ms to 1.0sec": the range under another setting.
        if (row[1].contains ("; with "))
        {
            const auto condition = row[1].fromFirstOccurrenceOf ("; with ", false, false).trim();
            juce::String otherName;

            // Names may contain spaces, so the name is found by comparing with the tool's list; in
            // the example it is Delay Sync.
            for (auto& other : listed)
                if (condition.startsWith (other[1] + " "))
                    otherName = other[1];

            ASSERT_TRUE (otherName.isNotEmpty()) << condition;
            // "Delay Sync" is 10 characters, so the text from 11 on starts with "off", and what
            // follows that is "10ms to 1.0sec".
            const auto setting = condition.substring (otherName.length() + 1).upToFirstOccurrenceOf (" ", false, false);
            const auto range = condition.fromFirstOccurrenceOf (setting + " ", false, false);
            // A second run with "Delay Sync=off" lists the range under that setting; the same
            // index finds the same parameter only while the order does not depend on settings.
            const auto underSetting = listParameters (user, { "--set", otherName + "=" + setting });
            EXPECT_EQ (range, underSetting[index][4] + " to " + underSetting[index][5]);
        }
    }
}
} // namespace
