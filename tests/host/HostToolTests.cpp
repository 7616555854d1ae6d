// zerfal-host as a user runs it: the built tool, started as a process, with
// the built bundle installed into a temporary home.

#include "tests/host/ToolProcess.h"
#include "tests/news/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using hostTest::UserFolders;

// Puts --plugin and the bundle's path first, then the case's own arguments. The two leading
// entries are a fixed count that RefusedValuesNameTheRangeOrChoicesAndRenderNothing relies on when
// it joins two such lists.
juce::StringArray withPlugin (const juce::File& home, std::initializer_list<const char*> args)
{
    juce::StringArray all { "--plugin", home.getChildFile (".vst3/Zerfal Spheres.vst3").getFullPathName() };

    for (auto* arg : args)
        all.add (juce::String::fromUTF8 (arg));

    return all;
}

/** One --list line: index, name, normalised value, text, lowest and highest text. */
juce::StringArray findListed (const juce::String& listing, int index)
{
    // The index is compared as text against the whole first column, so asking for 1 does not match
    // 17. A line without exactly six tab-separated columns is passed over, and with no match the
    // result is an empty array, which the caller has to check.
    for (auto& line : juce::StringArray::fromLines (listing))
    {
        auto columns = juce::StringArray::fromTokens (line, "\t", {});

        if (columns.size() == 6 && columns[0] == juce::String (index))
            return columns;
    }

    return {};
}

// One accepted command line and the --list row it must lead to. The args list is a view of an
// array that lives as long as the table at namespace scope; a case built from a temporary list and
// kept would dangle.
struct AcceptedCase
{
    std::initializer_list<const char*> args;
    // The row to look at, not always the one set by name: 17 and 18 are both called Bypass.
    // Setting by that name moves row 17, while "#18" moves row 18 and must leave 17 on.
    int index;
    // The text the plugin shows afterwards, which may differ from what was typed: "1500 Hz" comes
    // back as "1.5kHz", and Mix=1.5 shows as "1%" although the value stays 0.015.
    const char* text;
    // The position within 0..1. Spheres=3 in a range of 1 to 10 gives (3 - 1) / 9. A cutoff is
    // logarithmic: ln(1500 / 20) / ln(5000 / 20) = 0.781947. A free delay time follows a square
    // root: sqrt((250 - 10) / 1000) = 0.489898. A synced time is expected half a step below its
    // place among the fifteen choices, at the lower edge of its step: 1/8T has place 2, so 1.5 /
    // 14, and the first choice stays at 0.
    float normalised;
};

// Values are printed with six significant digits.
const AcceptedCase acceptedCases[] = {
    { { "--set", "Spheres=3" }, 0, "3", 2.0f / 9.0f },
    { { "--set", "spheres=10" }, 0, "10", 1.0f },
    { { "--set", "Mix=50%" }, 16, "50%", 0.5f },
    { { "--set", "Mix=50" }, 16, "50%", 0.5f },
    { { "--set", "MIX=1.5" }, 16, "1%", 0.015f },
    { { "--set", "Mix=0%" }, 16, "0%", 0.0f },
    { { "--set", "Filter Cutoff=1.5k" }, 1, "1.5kHz", 0.781947f },
    { { "--set", "Filter Cutoff=1500 Hz" }, 1, "1.5kHz", 0.781947f },
    { { "--set", "Filter Cutoff=20Hz" }, 1, "20Hz", 0.0f },
    { { "--set", "Filter Cutoff=5kHz" }, 1, "5.0kHz", 1.0f },
    { { "--set", "Filter Input=-6 dB" }, 5, "-6.0 dB", 0.374999f },
    { { "--set", "Filter Input=24" }, 5, "24.0 dB", 1.0f },
    { { "--set", "Filter Q Spread=off" }, 4, "off", 0.5f },
    { { "--set", "Filter Q Spread=-50%" }, 4, "-50%", 0.25f },
    { { "--set", "Mix=29%" }, 16, "29%", 0.29f },
    { { "--set", "Filter Cutoff=26Hz" }, 1, "26Hz", 0.0475172f },
    { { "--set", "Filter Cutoff=79Hz" }, 1, "79Hz", 0.248786f },
    { { "--set", "Filter Q Spread=-14%" }, 4, "-14%", 0.43f },
    { { "--set", "Delay Time Spread=+29%" }, 8, "+29%", 0.645f },
    { { "--set", "Delay Time=1/8T" }, 7, "1/8T", 1.5f / 14.0f },
    { { "--set", "Delay Time=1/8t" }, 7, "1/8T", 1.5f / 14.0f },
    { { "--set", "Delay Time=1/8D" }, 7, "1/8D", 5.5f / 14.0f },
    { { "--set", "Delay Time=1/2T" }, 7, "1/2T", 7.5f / 14.0f },
    { { "--set", "Delay Time=1/16T" }, 7, "1/16T", 0.0f },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=250ms" }, 7, "250ms", 0.489898f },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=0.25s" }, 7, "250ms", 0.489898f },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=0.25 SEC" }, 7, "250ms", 0.489898f },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=300ms" }, 7, "300ms", 0.538516f },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=10ms" }, 7, "10ms", 1.495e-5f },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=1000" }, 7, "1.0sec", 0.994987f },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=1.0sec" }, 7, "1.0sec", 0.994987f },
    { { "--set", "Bypass=off" }, 17, "off", 0.0f },
    { { "--set", "Bypass=off" }, 18, "Off", 0.0f },
    { { "--set", "#18=on" }, 18, "On", 1.0f },
    { { "--set", "#18=on" }, 17, "on", 1.0f },
    { { "--set-normalised", "Filter Cutoff=0.25" }, 1, "79Hz", 0.25f },
    { { "--set-normalised", "Spheres=0" }, 0, "1", 0.0f },
    { { "--set-normalised", "Mix=1" }, 16, "100%", 1.0f },
    { { "--rate", "8000", "--block", "16384", "--tempo", "20", "--tail", "60" }, 16, "100%", 1.0f },
    { { "--rate", "192000", "--block", "1", "--tempo", "999", "--tail", "0" }, 16, "100%", 1.0f },
};

// Every case starts a new process, so a value set by one case cannot carry over into the next.
// Adding --list makes the tool report the parameters after the --set options have been applied.
TEST (HostToolArguments, ParameterTextsAndNormalisedValuesAreSetAsWritten)
{
    UserFolders user;

    for (auto& accepted : acceptedCases)
    {
        auto args = withPlugin (user.home, accepted.args);
        args.add ("--list");
        const auto run = hostTest::runHostTool (args, user.work);
        // Attaches the command line and the tool's error output to any failure below, since the
        // table row is not visible from the assertion itself.
        SCOPED_TRACE (args.joinIntoString (" ") + "\n" + run.err);

        EXPECT_EQ (run.exitCode, 0);
        const auto listed = findListed (run.out, accepted.index);
        // Must stop here when the row is missing: an empty column reads as 0, which would pass the
        // number check for cases that expect 0.
        ASSERT_EQ (listed.size(), 6) << run.out;
        EXPECT_EQ (listed[3], accepted.text);
        // The tolerance covers the rounding to six digits and is still tight enough for the
        // smallest expected value: for 10ms at 1.495e-5 a plain 0 would fail.
        EXPECT_NEAR (listed[2].getFloatValue(), accepted.normalised, 1.0e-5f);
    }
}

TEST (HostToolArguments, ListsEveryParameterWithItsRangeAndTheWrappersBypassLast)
{
    UserFolders user;
    const auto run = hostTest::runHostTool (withPlugin (user.home, { "--list" }), user.work);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    // Trimmed first because fromLines turns the newline at the end into one more, empty line,
    // which would upset the count.
    const auto lines = juce::StringArray::fromLines (run.out.trim());
    // Nineteen rows give indices 0 to 18, the same limits the refusal of "#19=on" names. A
    // parameter added or removed changes this count, that message and the indices in
    // acceptedCases.
    ASSERT_EQ (lines.size(), 19) << run.out;
    // The defaults check the same arithmetic: 5 spheres is (5 - 1) / 9 = 0.444444, and 1/4 has
    // place 7 of 0 to 14, so 0.5.
    EXPECT_EQ (lines[0], "0\tSpheres\t0.444444\t5\t1\t10");
    EXPECT_EQ (lines[7], "7\tDelay Time\t0.5\t1/4\t1/16T\t2/1");
    EXPECT_EQ (lines[17], "17\tBypass\t1\ton\toff\ton") << "the effect's own switch: on runs the effect";
    EXPECT_EQ (lines[18], "18\tBypass\t0\tOff\tOff\tOn") << "the wrapper's: on bypasses";
}

// One command line the tool must turn down. The message is matched as a beginning, so a long list
// of choices may be cut short, as in "1, 2,".
struct RefusedCase
{
    std::initializer_list<const char*> args;
    const char* message;
};

// Limits are probed just outside: 7999 and 192001 Hz, a block of 16385, 1011ms. Mix=100.4% shows
// that the typed number is judged, not its shown text, which would drop the fraction. Cases for a
// delay in ms also switch Delay Sync off, because with sync on Delay Time takes note lengths such
// as 1/8T. The texts repeat parameter names, ranges and choices, so a change to any of those has
// to be made here too.
const RefusedCase refusedCases[] = {
    { { "--set", "Mix=200%" }, "Mix: \"200%\" is outside its range, 0% to 100%" },
    { { "--set", "Mix=100.4%" }, "Mix: \"100.4%\" is outside its range, 0% to 100%" },
    { { "--set", "Mix=abc" }, "Mix: \"abc\" is not a value it reads; it takes 0% to 100%" },
    { { "--set", "Mix=nan" }, "Mix: \"nan\" is not a value it reads; it takes 0% to 100%" },
    { { "--set", "Mix=" }, "Mix: needs a value; it takes 0% to 100%" },
    { { "--set", "Mix=50 bananas" }, "Mix: \"50 bananas\" has a unit it does not show (%); it takes 0% to 100%" },
    { { "--set", "Spheres=11" }, "Spheres: \"11\" is not one of its values: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10" },
    { { "--set", "Spheres=0.2" }, "Spheres: \"0.2\" is not one of its values: 1, 2," },
    { { "--set", "Delay Time=3/7" }, "Delay Time: \"3/7\" is not one of its values: 1/16T, 1/16, 1/8T, 1/16D, 1/8, 1/4T, 1/8D, 1/4, 1/2T, 1/4D, 1/2, 1/1T, 1/2D, 1/1, 2/1" },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=1.5sec" }, "Delay Time: \"1.5sec\" is outside its range, 10ms to 1.0sec" },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=1011ms" }, "Delay Time: \"1011ms\" is outside its range, 10ms to 1.0sec" },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=5ms" }, "Delay Time: \"5ms\" is outside its range, 10ms to 1.0sec" },
    { { "--set", "Delay Sync=off", "--set", "Delay Time=250 beats" }, "Delay Time: \"250 beats\" has a unit it does not show (ms, sec); it takes 10ms to 1.0sec" },
    { { "--set", "Delay Time=1/8DD" }, "Delay Time: \"1/8DD\" is not one of its values: 1/16T," },
    { { "--set", "Filter Cutoff=6k" }, "Filter Cutoff: \"6k\" is outside its range, 20Hz to 5.0kHz" },
    { { "--set", "Filter Cutoff=19Hz" }, "Filter Cutoff: \"19Hz\" is outside its range, 20Hz to 5.0kHz" },
    { { "--set", "Filter Input=+30 dB" }, "Filter Input: \"+30 dB\" is outside its range, -24.0 dB to 24.0 dB" },
    { { "--set", "Filter Q Spread=-150%" }, "Filter Q Spread: \"-150%\" is outside its range, -100% to +100%" },
    { { "--set", "Delay Sync=1" }, "Delay Sync: \"1\" is not one of its values: off, on" },
    { { "--set", "Nonsense=1" }, "no parameter named \"Nonsense\"; the parameters are: Spheres, Filter Cutoff, Filter Cutoff Spread," },
    { { "--set", "Mix" }, "expected NAME=VALUE, got \"Mix\"" },
    { { "--set", "#19=on" }, "no parameter #19; the indices run from 0 to 18" },
    { { "--set-normalised", "Mix=1.5" }, "Mix: \"1.5\" is not a normalised value, a number from 0 to 1" },
    { { "--set-normalised", "Mix=50%" }, "Mix: \"50%\" is not a normalised value, a number from 0 to 1" },
    { { "--set-normalised", "Mix=nan" }, "Mix: \"nan\" is not a normalised value, a number from 0 to 1" },
    { { "--rate", "0" }, "--rate 0: the sample rate is a number of Hz from 8000 to 192000" },
    { { "--rate", "-48000" }, "--rate -48000: the sample rate is a number of Hz from 8000 to 192000" },
    { { "--rate", "nan" }, "--rate nan: the sample rate" },
    { { "--rate", "abc" }, "--rate abc: the sample rate" },
    { { "--rate", "inf" }, "--rate inf: the sample rate" },
    { { "--rate", "1e12" }, "--rate 1e12: the sample rate" },
    { { "--rate", "1" }, "--rate 1: the sample rate" },
    { { "--rate", "7999" }, "--rate 7999: the sample rate" },
    { { "--rate", "192001" }, "--rate 192001: the sample rate" },
    { { "--block", "0" }, "--block 0: the block size is a whole number from 1 to 16384" },
    { { "--block", "1.5" }, "--block 1.5: the block size" },
    { { "--block", "16385" }, "--block 16385: the block size" },
    { { "--tempo", "0" }, "--tempo 0: the tempo is a number of beats per minute from 20 to 999" },
    { { "--tempo", "abc" }, "--tempo abc: the tempo" },
    { { "--tempo", "nan" }, "--tempo nan: the tempo" },
    { { "--tempo", "1000" }, "--tempo 1000: the tempo" },
    { { "--tail", "50000" }, "--tail 50000: the tail is a number of seconds from 0 to 60" },
    { { "--tail", "nan" }, "--tail nan: the tail" },
    { { "--tail", "-1" }, "--tail -1: the tail" },
    { { "--bogus" }, "unknown option --bogus" },
    { { "--tail" }, "--tail needs a value" },
};

TEST (HostToolArguments, RefusedValuesNameTheRangeOrChoicesAndRenderNothing)
{
    UserFolders user;
    const auto output = user.work.getChildFile ("refused.wav");

    for (auto& refused : refusedCases)
    {
        // The raw pointer has to last just through the call, since withPlugin copies each argument
        // into a String of its own.
        auto args = withPlugin (user.home, { "--output", output.getFullPathName().toRawUTF8() });
        // Starts at entry 2 to leave out the second --plugin and its path, which args already
        // holds from the line above.
        args.addArray (withPlugin (user.home, refused.args), 2);
        const auto run = hostTest::runHostTool (args, user.work);
        SCOPED_TRACE (args.joinIntoString (" "));

        EXPECT_EQ (run.exitCode, 2);
        // Accepts the message at the very start or at the start of a later line, as the tool may
        // print other lines to its error output first. Text in the middle of a line does not
        // count.
        EXPECT_TRUE (run.err.startsWith (juce::String ("zerfal-host: ") + juce::String::fromUTF8 (refused.message))
                     || run.err.contains ("\nzerfal-host: " + juce::String::fromUTF8 (refused.message)))
            << run.err;
        EXPECT_FALSE (run.out.contains ("rendered")) << run.out;
        // The cases share one output path, so a file written by one of them would make the later
        // ones fail here as well; the first failing case is the one to look at.
        EXPECT_FALSE (output.exists());
    }
}

// Writes 32-bit samples, which JUCE stores as floats, so the impulse keeps its exact value. The
// file should not exist yet, because createOutputStream appends to an existing one. It is complete
// once this returns and the writer has been destroyed.
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& signal, double rate)
{
    std::unique_ptr<juce::FileOutputStream> stream (file.createOutputStream());
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate, (unsigned int) signal.getNumChannels(), 32, {}, 0));

    // On failure the writer has not taken the stream, so the unique_ptr still owns and closes it.
    if (writer == nullptr)
        return false;

    // From here the writer owns the stream. Without the release both would delete it.
    stream.release();
    return writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
}

// An unreadable file gives an empty buffer instead of an error, so callers check the length before
// they measure anything.
juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::AudioBuffer<float> signal;
    // The stream is handed over for good: the reader owns it on success, and the true argument has
    // it deleted when opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

    if (reader != nullptr)
    {
        signal.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&signal, 0, (int) reader->lengthInSamples, 0, true, true);
    }

    return signal;
}

// Looks at the first channel and compares with exactly zero, so it finds an onset only in a render
// that is truly silent before it. Returns -1 when nothing sounds.
int firstNonZero (const juce::AudioBuffer<float>& signal, int from)
{
    for (int i = from; i < signal.getNumSamples(); ++i)
        if (signal.getSample (0, i) != 0.0f)
            return i;

    return -1;
}

// Searches the first channel from "from" up to but not including "to", cut at the end of the
// signal. Peaks of equal size give the earliest, and an empty range gives back "from".
int loudestIn (const juce::AudioBuffer<float>& signal, int from, int to)
{
    auto loudest = from;

    for (int i = from; i < juce::jmin (to, signal.getNumSamples()); ++i)
        if (std::abs (signal.getSample (0, i)) > std::abs (signal.getSample (0, loudest)))
            loudest = i;

    return loudest;
}

// Renders one impulse and measures where its echoes fall. Mix stays at its default of 100%, so no
// dry impulse is in the output and the first sound is an echo.
TEST (HostToolRender, AFreeDelayTimeIsTheTimeBetweenTheEchoesFromTheFirstOne)
{
    UserFolders user;
    constexpr double rate = 48000.0;
    constexpr int impulseAt = 4800;

    const struct
    {
        const char* typed;
        // The typed time in samples at 48 kHz, where a millisecond is 48 samples: 72 ms is 3456. A
        // number without a unit is read as milliseconds.
        int echoSamples;
    } cases[] = {
        { "250ms", 12000 },
        { "0.25s", 12000 },
        { "72", 3456 },
        { "1.0sec", 48000 },
    };

    // The impulse is the last sample of the input, so whatever sounds after it falls in the tail.
    juce::AudioBuffer<float> impulse (2, impulseAt + 1);
    impulse.clear();
    impulse.setSample (0, impulseAt, 1.0f);
    impulse.setSample (1, impulseAt, 1.0f);
    const auto input = user.work.getChildFile ("impulse.wav");
    ASSERT_TRUE (writeWav (input, impulse, rate));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto output = user.work.getChildFile ("echoes.wav");
        const auto time = juce::String ("Delay Time=") + c.typed;
        // Long enough for the second echo and half a gap more. For 250ms it is 2.5 * 12000 / 48000
        // + 0.1 = 0.725 s, or 34800 samples, against the 30000 after the impulse that the search
        // needs.
        const auto tail = juce::String (2.5 * c.echoSamples / rate + 0.1);

        // One sphere with a short ring, so every echo is one clear peak.
        const auto run = hostTest::runHostTool (withPlugin (user.home, { "--input", input.getFullPathName().toRawUTF8(), "--output", output.getFullPathName().toRawUTF8(), "--tail", tail.toRawUTF8(), "--block", "500", "--set", "Spheres=1", "--set", "Filter Q=0%", "--set", "Delay Sync=off", "--set", time.toRawUTF8() }),
                                                user.work);
        // Each case writes to the same name, so a failed run has to end the test before an earlier
        // case's file is measured as its result.
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto rendered = readWav (output);
        // The second search ends one and a half gaps after the onset, which is two and a half
        // after the impulse. A shorter render would cut that search off and could report a wrong
        // peak.
        ASSERT_GT (rendered.getNumSamples(), impulseAt + 2 * c.echoSamples + c.echoSamples / 2);

        // The first echo already comes at the set time: the set value's glide ended before the render.
        const auto onset = firstNonZero (rendered, 0);
        // Also fails when nothing sounds, because the onset is then -1.
        EXPECT_NEAR (onset - impulseAt, c.echoSamples, 1);

        // The windows split halfway between echoes. For 250ms with its onset at 16800, the first
        // peak is sought from 16800 to 22800 and the second from there to 34800, around the
        // expected 28800. Comparing peak with peak cancels the time the filter takes to reach its
        // loudest point.
        const auto first = loudestIn (rendered, onset, onset + c.echoSamples / 2);
        const auto second = loudestIn (rendered, onset + c.echoSamples / 2, onset + c.echoSamples * 3 / 2);
        EXPECT_NEAR (second - first, c.echoSamples, 1);
    }
}

TEST (HostToolArguments, AnInputTooLongToRenderIsRefusedBeforeRendering)
{
    UserFolders user;
    const auto input = user.work.getChildFile ("long.wav");
    const auto output = user.work.getChildFile ("long-out.wav");

    {
        // 601 s of silence at 8 kHz, 8-bit mono: a small file, a long render.
        std::unique_ptr<juce::FileOutputStream> stream (input.createOutputStream());
        // This block ends before the tool starts, because the writer completes the file when it is
        // destroyed.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 8000.0, 1, 8, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        juce::AudioBuffer<float> silence (1, 8000);
        silence.clear();

        // Writes the same second of silence 601 times, so the long signal never has to be held in
        // memory; at one byte per sample the file is about 4.8 MB.
        for (int second = 0; second < 601; ++second)
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples()));
    }

    const auto run = hostTest::runHostTool (withPlugin (user.home, { "--input", input.getFullPathName().toRawUTF8(), "--output", output.getFullPathName().toRawUTF8() }),
                                            user.work);
    EXPECT_EQ (run.exitCode, 2);
    // The 603.0 s are the 601 s of input plus a tail of 2 s, which the command line leaves at its
    // default. A change of that default changes this text.
    EXPECT_TRUE (run.err.contains ("input and tail last 603.0 s; at most 600 s are rendered")) << run.err;
    EXPECT_FALSE (output.exists());
}

TEST (HostToolIsolation, ByDefaultThePluginWritesIntoATemporaryFolderOnlyAndAsksTheLoopback)
{
    UserFolders user;
    const auto ownBase = user.root.getChildFile ("own-settings-base");
    // A decoy: the tool inherits this settings folder through its environment and must not use it,
    // which the check that it stays empty proves at the end.
    ASSERT_TRUE (ownBase.createDirectory());
    const test::ScopedEnvironment ownSettings ("VELTRASOND_SETTINGS_BASE", ownBase.getFullPathName());

    newsTest::LoopbackHttpServer server;
    // Comes before the tool is started, so that the news check is still waiting for its reply when
    // the folder is listed.
    server.holdReplies();
    const test::ScopedEnvironment news ("ZERFAL_SPHERES_NEWS_URL", server.getBaseAddress());

    // A long render keeps the tool running while its folder is looked at.
    juce::StringArray command { hostTest::getHostTool().getFullPathName() };
    // At 192 kHz a 60 s tail is 11,520,000 samples, or 1,440,000 blocks of 8.
    command.addArray (withPlugin (user.home, { "--rate", "192000", "--block", "8", "--tail", "60", "--output", "long.wav" }));
    hostTest::ToolProcess tool (command, user.work);

    // The request is the sign that the plugin is loaded and has begun its news check. Listing the
    // folder without waiting for it would race with the tool's start.
    ASSERT_TRUE (server.waitForRequests (1, 60000));
    // Has to be taken before finish, because the tool removes its folder when it exits.
    const auto whileRunning = UserFolders::listContents (user.temporary);
    server.releaseReplies();
    const auto run = tool.finish();

    EXPECT_EQ (run.exitCode, 0) << run.err;
    EXPECT_EQ (server.getRequestLines()[0], "POST /ZerfalSpheres.vsn HTTP/1.1");
    // A private folder of the tool's own, named on its first line.
    const auto folder = juce::File (run.err.fromFirstOccurrenceOf ("settings in ", false, false).upToFirstOccurrenceOf (" (removed at exit)", false, false));
    EXPECT_EQ (folder.getParentDirectory(), user.temporary) << run.err;
    EXPECT_TRUE (folder.getFileName().startsWith ("zerfal-host-settings-")) << run.err;
    EXPECT_TRUE (run.err.contains (" (removed at exit), news check at " + server.getBaseAddress())) << run.err;

    EXPECT_TRUE (whileRunning.contains (folder.getFileName() + "/Veltrasond/Settings/Veltrasond.vss")) << whileRunning.joinIntoString ("\n");
    EXPECT_TRUE (whileRunning.contains (folder.getFileName() + "/Veltrasond/Temp/News/ZerfalSpheres.vsn"));
    EXPECT_EQ (UserFolders::listContents (user.temporary), juce::StringArray()) << "removed at exit";
    EXPECT_EQ (UserFolders::listContents (ownBase), juce::StringArray());
    // This is where the plugin writes when it uses the user's own settings, as the --user-settings
    // test shows, so by default it has to stay empty.
    EXPECT_EQ (UserFolders::listContents (user.data), juce::StringArray());
}

TEST (HostToolIsolation, WithoutALoopbackNewsAddressTheCheckGoesToAPortNothingAnswersAndNoProxy)
{
    UserFolders user;
    // Stands in as a proxy. A request arriving here would mean that the news check followed the
    // proxy variables.
    newsTest::LoopbackHttpServer proxyTrap;
    const test::ScopedEnvironment news ("ZERFAL_SPHERES_NEWS_URL", {});
    const test::ScopedEnvironment noProxy ("no_proxy", {});
    const test::ScopedEnvironment noProxyUpper ("NO_PROXY", {});
    const test::ScopedEnvironment httpProxy ("http_proxy", proxyTrap.getBaseAddress());
    const test::ScopedEnvironment httpsProxy ("https_proxy", proxyTrap.getBaseAddress());
    const test::ScopedEnvironment httpsProxyUpper ("HTTPS_PROXY", proxyTrap.getBaseAddress());

    const auto run = hostTest::runHostTool (withPlugin (user.home, { "--list" }), user.work);

    EXPECT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.err.contains ("news check at http://127.0.0.1:9/")) << run.err;
    // A passing run waits out the whole timeout here, as the absence of a request can be shown in
    // no other way.
    EXPECT_FALSE (proxyTrap.waitForRequests (1, 1000)) << proxyTrap.getRequestLines().joinIntoString ("\n");
}

TEST (HostToolIsolation, AnInheritedNewsAddressIsKeptOnlyWhenItsHostIsTheLoopback)
{
    UserFolders user;
    newsTest::LoopbackHttpServer server;
    // Takes the digits between the last colon and the slash that follows, so the cases can name a
    // port on which a server really listens.
    const auto port = server.getBaseAddress().fromLastOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("/", false, false);

    // The refused ones name loopback hosts other than 127.0.0.1, so even a
    // broken check sends nothing off the machine.
    const struct
    {
        juce::String inherited;
        juce::String used;
    } cases[] = {
        { "http://127.0.0.1:" + port + "/", "http://127.0.0.1:" + port + "/" },
        { "http://127.0.0.1/news/", "http://127.0.0.1/news/" },
        { "http://127.0.0.1:" + port + "@127.0.0.2/", "http://127.0.0.1:9/" },
        { "http://127.0.0.10/", "http://127.0.0.1:9/" },
        { "http://127.0.0.1:/", "http://127.0.0.1:9/" },
        { "https://127.0.0.1/", "http://127.0.0.1:9/" },
    };

    for (const auto& item : cases)
    {
        const test::ScopedEnvironment news ("ZERFAL_SPHERES_NEWS_URL", item.inherited);
        const auto run = hostTest::runHostTool (withPlugin (user.home, { "--list" }), user.work);

        EXPECT_EQ (run.exitCode, 0) << run.err;
        // The newline closes the match; without it a longer address that begins with the expected
        // one would pass as well.
        EXPECT_TRUE (run.err.contains ("news check at " + item.used + "\n")) << item.inherited << "\n"
                                                                             << run.err;
    }
}

TEST (HostToolIsolation, UserSettingsAreTheUsersOwnFolderButNewsStaysOnTheLoopback)
{
    UserFolders user;
    // Cleared so that a settings base from the surrounding environment cannot lead the tool away
    // from the test user's data folder.
    const test::ScopedEnvironment ownSettings ("VELTRASOND_SETTINGS_BASE", {});
    newsTest::LoopbackHttpServer server;
    const test::ScopedEnvironment news ("ZERFAL_SPHERES_NEWS_URL", server.getBaseAddress());

    const auto run = hostTest::runHostTool (withPlugin (user.home, { "--user-settings", "--list" }), user.work);

    EXPECT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.err.contains ("the user's own settings, as in a DAW, news check at " + server.getBaseAddress())) << run.err;
    const auto written = UserFolders::listContents (user.data);
    EXPECT_TRUE (written.contains ("Veltrasond/Settings/ZerfalSpheres.vss")) << written.joinIntoString ("\n");
    EXPECT_TRUE (written.contains ("Veltrasond/Temp/News/ZerfalSpheres.vsn"));
    EXPECT_TRUE (written.contains ("Veltrasond/Presets/ZerfalSpheres"));
    // With --user-settings no private folder may appear. Since this is checked after the exit, it
    // also covers one that was made and left behind.
    EXPECT_EQ (UserFolders::listContents (user.temporary), juce::StringArray());
}
} // namespace
