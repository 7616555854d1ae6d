// zerfal-host: loads a VST3 bundle through JUCE's VST3 hosting, lists its
// parameters, sets them and renders a WAV file through it.

#include "tools/host/CommandLine.h"
#include "tools/host/ExampleSignal.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/IsolatedSettings.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr double defaultRate = 48000.0;
constexpr double exampleSeconds = 5.0;

// Messages go to stderr, which keeps stdout for the parameter list and the render summary. Handing
// the exit code back lets a caller report and leave in one return statement.
int fail (int exitCode, const juce::String& message)
{
    std::cerr << "zerfal-host: " << message << "\n";
    return exitCode;
}

// One tab-separated line per parameter: index, name, normalised value, that value as text, then
// the texts at the bottom and top of the range. The index is the one that a "#" assignment takes.
void listParameters (juce::AudioProcessor& plugin)
{
    auto& parameters = plugin.getParameters();

    for (int index = 0; index < parameters.size(); ++index)
    {
        auto* parameter = parameters[index];
        const auto value = parameter->getValue();
        std::cout << index << "\t" << parameter->getName (1024) << "\t" << value << "\t"
                  << parameter->getText (value, 1024) << "\t" << parameter->getText (0.0f, 1024) << "\t"
                  << parameter->getText (1.0f, 1024) << "\n";
    }
}

// Both bounds are inclusive, and a NaN rate fails both comparisons, so it is refused too.
bool isRateAccepted (double rate) { return rate >= Limits::minRate && rate <= Limits::maxRate; }

/** The input, or the built-in example; refuses what is too long to render before reading it. */
int readInput (const Options& options, juce::AudioBuffer<float>& signal, double& rate)
{
    if (options.input == juce::File())
    {
        rate = options.rate.value_or (defaultRate);
        signal = makeExampleSignal (rate, exampleSeconds);
        return ExitCode::done;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr)
        return fail (ExitCode::failed, "cannot read " + options.input.getFullPathName());

    // A given rate replaces the file's own without resampling: 96000 samples recorded at 48 kHz
    // last 2 s, but 1 s when rendered with a rate of 96 kHz.
    rate = options.rate.value_or (reader->sampleRate);

    if (! isRateAccepted (rate))
        return fail (ExitCode::refused, options.input.getFullPathName() + " has a sample rate of " + juce::String (rate) + " Hz; give --rate");

    // Measured at the render rate and checked before the buffer is allocated. With a tail of zero
    // or more, the limit also keeps the length within an int: 600 s at 192 kHz are 115200000
    // samples.
    const auto seconds = (double) reader->lengthInSamples / rate + options.tailSeconds;

    if (seconds > Limits::maxRenderSeconds)
        return fail (ExitCode::refused, "input and tail last " + juce::String (seconds, 1) + " s; at most " + juce::String (Limits::maxRenderSeconds, 0) + " s are rendered");

    signal.setSize (2, (int) reader->lengthInSamples);
    // The signal is stereo whatever the file holds: a mono file is copied to both channels, and
    // channels past the second are not read.
    reader->read (&signal, 0, (int) reader->lengthInSamples, 0, true, true);
    return ExitCode::done;
}

bool writeOutput (const juce::File& file, const juce::AudioBuffer<float>& signal, double rate)
{
    // A JUCE output stream opens an existing file at its end, so without this the new WAV data
    // would follow the old contents.
    file.deleteFile();
    std::unique_ptr<juce::FileOutputStream> stream (file.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    // At 32 bits JUCE writes floating-point samples, so peaks above 1.0 are kept unclipped. If no
    // writer can be made, the stream still belongs to the unique_ptr here and is closed by it.
    if (stream != nullptr)
        writer.reset (wav.createWriterFor (stream.get(), rate, (unsigned int) signal.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
}

// A render is exactly as long as its input, so the plug-in's decay is heard only if silence
// follows the signal. The 5 s example at 48 kHz with a 2 s tail grows from 240000 to 336000
// samples.
juce::AudioBuffer<float> withTail (const juce::AudioBuffer<float>& input, double rate, double tailSeconds)
{
    const auto tailSamples = (int) std::lround (tailSeconds * rate);
    juce::AudioBuffer<float> padded (input.getNumChannels(), input.getNumSamples() + tailSamples);
    padded.clear();

    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        padded.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    return padded;
}

int run (const juce::StringArray& args)
{
    // Looked for ahead of the parsing, so help is shown even when other arguments would be
    // refused.
    if (args.contains ("--help"))
    {
        std::cout << getUsage();
        return ExitCode::done;
    }

    if (args.isEmpty())
        return fail (ExitCode::refused, "no options\n" + getUsage());

    Options options;

    if (const auto problem = parseCommandLine (args, options); problem.isNotEmpty())
        return fail (ExitCode::refused, problem + "\n(zerfal-host --help lists the options)");

    juce::AudioBuffer<float> input;
    auto rate = defaultRate;

    // Comes before the plug-in is loaded, since loading needs the rate that this settles.
    if (const auto result = readInput (options, input, rate); result != ExitCode::done)
        return result;

    // Must precede the load, because it sets the environment that the plug-in runs in. Being
    // declared before plugin, it is also destroyed after it, so the temporary folder outlives the
    // instance.
    const IsolatedSettings isolation (options.userSettings);

    if (! isolation.isReady())
        return fail (ExitCode::failed, "cannot make a temporary folder for the plug-in's settings");

    std::cerr << "zerfal-host: " << isolation.describe() << "\n";

    juce::String error;
    auto plugin = HostedPlugin::load (options.plugin, rate, options.block, error);

    if (plugin == nullptr)
        return fail (ExitCode::failed, error);

    // Applied in the order given, so a later assignment to the same parameter wins. The first
    // refusal ends the run before anything is listed or rendered.
    for (auto& assignment : options.assignments)
        if (const auto problem = applyAssignment (plugin->getInstance(), assignment); problem.isNotEmpty())
            return fail (ExitCode::refused, problem);

    // Follows the assignments, so the list shows the values just set.
    if (options.list)
        listParameters (plugin->getInstance());

    if (options.output == juce::File())
        return ExitCode::done;

    if (! plugin->setChannels (options.monoIn ? 1 : 2, options.monoOut ? 1 : 2))
        return fail (ExitCode::failed, "the plug-in refuses that channel layout");

    // The transport has to be set before the preroll, so that the plug-in settles at the tempo the
    // render uses.
    plugin->playHead.bpm = options.tempo;
    plugin->playHead.playing = options.playing;
    plugin->prepare (rate, options.block);
    plugin->preroll (juce::roundToInt (Limits::prerollSeconds * rate), options.block);

    const auto output = plugin->render (withTail (input, rate, options.tailSeconds), options.block);
    plugin->getInstance().releaseResources();

    if (! writeOutput (options.output, output, rate))
        return fail (ExitCode::failed, "cannot write " + options.output.getFullPathName());

    std::cout << "rendered " << output.getNumSamples() << " samples at " << rate << " Hz to "
              << options.output.getFullPathName() << " (peak " << output.getMagnitude (0, output.getNumSamples())
              << ")\n";
    return ExitCode::done;
}
} // namespace

int main (int argc, char* argv[])
{
    // Keeps JUCE's message manager alive for the whole run; the plug-in is local to run and so is
    // gone before this is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
