/*
 * Turns the host's arguments into an Options object and supplies the help text that describes
 * them. The parser walks the arguments once, from left to right, and returns a message at the
 * first one it refuses; an empty string means success. Numeric values pass through one range
 * check, and the help and error texts print the same Limits constants, so a changed limit shows up
 * in all of them. File names and parameter assignments are only recorded here, not opened or
 * applied.
 */
#include "tools/host/CommandLine.h"

#include "tools/host/NumberText.h"

#include <cmath>

namespace
{
// With 0 decimal places a whole limit prints without a fraction: 512.0 becomes "512".
juce::String number (double value) { return juce::String (value, 0, false); }

/** A finite number from lowest to highest; a whole one when wholeNumber is set. */
std::optional<double> readBounded (const juce::String& text, double lowest, double highest, bool wholeNumber = false)
{
    const auto value = readPlainNumber (text);

    // Both bounds are themselves allowed. The empty result is tested first, since the comparisons
    // dereference it. With wholeNumber set, 512.5 is refused because its floor is 512.
    if (! value.has_value() || *value < lowest || *value > highest || (wholeNumber && *value != std::floor (*value)))
        return {};

    return value;
}
} // namespace

// The limits come from Limits, but the defaults quoted (48000, 512, 120 and 2) are literal text
// and must be changed by hand along with the real ones.
juce::String getUsage()
{
    return "usage: zerfal-host --plugin BUNDLE.vst3 [options]\n"
           "\n"
           "  --list                 list the parameters after the --set options: index,\n"
           "                         name, normalised value, text, lowest and highest text\n"
           "  --set NAME=VALUE       set a parameter to a value written as the parameter\n"
           "                         shows it: \"Spheres=3\", \"Mix=50%\", \"Filter Cutoff=1.5k\",\n"
           "                         \"Delay Time=1/8T\"; values it does not read and values\n"
           "                         outside its range are refused\n"
           "  --set-normalised NAME=X\n"
           "                         set a parameter to a normalised value X from 0 to 1\n"
           "                         Both may be given several times and apply in order (the\n"
           "                         Delay Time texts follow Delay Sync: set that first).\n"
           "                         Names match ignoring case, the first in --list order\n"
           "                         winning, so \"Bypass\" is the effect's own on/off switch;\n"
           "                         \"#INDEX\" names a parameter by its --list index, such as\n"
           "                         the Bypass the VST3 wrapper adds last (on = bypassed).\n"
           "  --input FILE.wav       the signal to render (default: a built-in example of\n"
           "                         clicks, noise bursts and a chord, 5 s)\n"
           "  --output FILE.wav      where to write the rendered signal (32-bit float); the\n"
           "                         plug-in first runs "
           + number (Limits::prerollSeconds)
           + " s of silence, discarded, so that the\n"
             "                         glides the set values start have landed\n"
             "  --rate HZ              sample rate, "
           + number (Limits::minRate) + " to " + number (Limits::maxRate)
           + " (default 48000; the input's own\n"
             "                         rate when an input is given; with an input it is\n"
             "                         taken as the input's rate, without resampling)\n"
             "  --block N              block size, "
           + number (Limits::minBlock) + " to " + number (Limits::maxBlock)
           + " (default 512)\n"
             "  --tempo BPM            host tempo, "
           + number (Limits::minTempo) + " to " + number (Limits::maxTempo)
           + " (default 120)\n"
             "  --stopped              transport stopped (default: playing)\n"
             "  --mono-in              one input channel (default: two)\n"
             "  --mono-out             one output channel (default: two)\n"
             "  --tail SECONDS         silence appended to the input, 0 to "
           + number (Limits::maxTailSeconds)
           + " (default 2);\n"
             "                         input and tail together at most "
           + number (Limits::maxRenderSeconds)
           + " s\n"
             "  --user-settings        let the plug-in use the user's own settings, presets\n"
             "                         and news cache; without it they go to a temporary\n"
             "                         folder, removed at exit\n"
             "\n"
             "The plug-in's news check always goes to the loopback (127.0.0.1): to\n"
             "ZERFAL_SPHERES_NEWS_URL when that names http://127.0.0.1, else to a port where\n"
             "nothing answers. Exit codes: 0 done, 1 a file or the plug-in failed, 2 a refused\n"
             "option or value (nothing is rendered).\n";
}

// Values read before a refusal stay in options, so the object is complete only after an empty
// return. args must not start with the program name, which would be refused as unknown. A repeated
// option overwrites its earlier value, except --set and --set-normalised, which share one list in
// the order given.
juce::String parseCommandLine (const juce::StringArray& args, Options& options)
{
    // An option that reads a value must be listed here as well as in the chain below. Left out, it
    // would get an empty value, and its real value would be read next as an option.
    const juce::StringArray optionsWithValues { "--plugin", "--set", "--set-normalised", "--input", "--output", "--rate", "--block", "--tempo", "--tail" };
    // Relative paths resolve against the working directory; getChildFile takes an absolute path as
    // it stands.
    const auto here = juce::File::getCurrentWorkingDirectory();

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto takesValue = optionsWithValues.contains (arg);

        if (takesValue && i + 1 >= args.size())
            return arg + " needs a value";

        // Steps past the value so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: in "--plugin --list" the bundle is named --list and no
        // listing is asked for.
        const auto value = takesValue ? args[++i] : juce::String();
        const auto refused = [&] (const juce::String& what)
        { return arg + " " + value + ": " + what; };

        if (arg == "--plugin")
            options.plugin = here.getChildFile (value);
        else if (arg == "--input")
            options.input = here.getChildFile (value);
        else if (arg == "--output")
            options.output = here.getChildFile (value);
        else if (arg == "--set" || arg == "--set-normalised")
            options.assignments.push_back ({ value, arg == "--set-normalised" });
        else if (arg == "--rate")
        {
            // Stored as an optional, so the caller can tell a given rate from none.
            options.rate = readBounded (value, Limits::minRate, Limits::maxRate);

            if (! options.rate.has_value())
                return refused ("the sample rate is a number of Hz from " + number (Limits::minRate) + " to "
                                + number (Limits::maxRate));
        }
        else if (arg == "--block")
        {
            // Held in a local first, so a refused value never replaces the one in options. The
            // whole-number test makes the cast to int below exact.
            const auto block = readBounded (value, Limits::minBlock, Limits::maxBlock, true);

            if (! block.has_value())
                return refused ("the block size is a whole number from " + number (Limits::minBlock) + " to "
                                + number (Limits::maxBlock));

            options.block = (int) *block;
        }
        else if (arg == "--tempo")
        {
            const auto tempo = readBounded (value, Limits::minTempo, Limits::maxTempo);

            if (! tempo.has_value())
                return refused ("the tempo is a number of beats per minute from " + number (Limits::minTempo) + " to "
                                + number (Limits::maxTempo));

            options.tempo = *tempo;
        }
        else if (arg == "--tail")
        {
            // Only the tail's own range is checked here; the joint limit in the usage text also
            // depends on the input's length.
            const auto tail = readBounded (value, 0.0, Limits::maxTailSeconds);

            if (! tail.has_value())
                return refused ("the tail is a number of seconds from 0 to " + number (Limits::maxTailSeconds));

            options.tailSeconds = *tail;
        }
        else if (arg == "--list")
            options.list = true;
        else if (arg == "--stopped")
            options.playing = false;
        else if (arg == "--mono-in")
            options.monoIn = true;
        else if (arg == "--mono-out")
            options.monoOut = true;
        else if (arg == "--user-settings")
            options.userSettings = true;
        else
            return "unknown option " + arg;
    }

    // Tested after the loop because --plugin may stand anywhere among the options. A
    // default-constructed File has an empty path and marks the option as not given.
    if (options.plugin == juce::File())
        return "--plugin is required";

    return {};
}
