// zerfal-host: loads a VST3 bundle through JUCE's VST3 hosting, lists its
// parameters, sets them and renders a WAV file through it.

#include "tools/host/ExampleSignal.h"
#include "tools/host/HostedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr auto usage = R"(usage: zerfal-host --plugin BUNDLE.vst3 [options]

  --list                 list the parameters (index, name, default, default text)
  --set NAME=VALUE       set a parameter to a normalised value (0..1) or, when
                         VALUE is not a plain number, to the value of that text;
                         may be given several times
  --input FILE.wav       the signal to render (default: a built-in example of
                         clicks, noise bursts and a chord)
  --output FILE.wav      where to write the rendered signal
  --rate HZ              sample rate (default 48000; the input file's own rate
                         when an input is given)
  --block N              block size (default 512)
  --tempo BPM            host tempo (default 120)
  --stopped              transport stopped (default: playing)
  --mono-in              one input channel (default: two)
  --mono-out             one output channel (default: two)
  --tail SECONDS         silence appended to the input (default 2)
)";

struct Options
{
    juce::File plugin, input, output;
    bool list = false, playing = true, monoIn = false, monoOut = false;
    double rate = 0.0, tempo = 120.0, tail = 2.0;
    int block = 512;
    juce::StringArray assignments;
};

int fail (const juce::String& message)
{
    std::cerr << "zerfal-host: " << message << "\n";
    return 1;
}

bool parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto hasValue = i + 1 < args.size();
        const auto value = hasValue ? args[i + 1] : juce::String();
        const auto takesValue = juce::StringArray { "--plugin", "--set", "--input", "--output", "--rate", "--block", "--tempo", "--tail" }
                                    .contains (arg);

        if (takesValue && ! hasValue)
        {
            error = arg + " needs a value";
            return false;
        }

        if (arg == "--plugin")
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--input")
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--output")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (arg == "--set")
            options.assignments.add (value);
        else if (arg == "--rate")
            options.rate = value.getDoubleValue();
        else if (arg == "--block")
            options.block = value.getIntValue();
        else if (arg == "--tempo")
            options.tempo = value.getDoubleValue();
        else if (arg == "--tail")
            options.tail = value.getDoubleValue();
        else if (arg == "--list")
            options.list = true;
        else if (arg == "--stopped")
            options.playing = false;
        else if (arg == "--mono-in")
            options.monoIn = true;
        else if (arg == "--mono-out")
            options.monoOut = true;
        else
        {
            error = "unknown option " + arg;
            return false;
        }

        if (takesValue)
            ++i;
    }

    if (options.plugin == juce::File())
        error = "--plugin is required";
    else if (options.block <= 0)
        error = "--block must be above 0";
    else if (options.tail < 0.0)
        error = "--tail must not be negative";

    return error.isEmpty();
}

void listParameters (HostedPlugin& plugin)
{
    auto& parameters = plugin.getInstance().getParameters();

    for (int index = 0; index < parameters.size(); ++index)
    {
        auto* parameter = parameters[index];
        const auto defaultValue = parameter->getDefaultValue();
        std::cout << index << "\t" << parameter->getName (1024) << "\t" << defaultValue << "\t"
                  << parameter->getText (defaultValue, 1024) << "\n";
    }
}

bool readInput (const Options& options, juce::AudioBuffer<float>& signal, double& rate, juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr)
    {
        error = "cannot read " + options.input.getFullPathName();
        return false;
    }

    rate = options.rate > 0.0 ? options.rate : reader->sampleRate;
    signal.setSize (2, (int) reader->lengthInSamples);
    reader->read (&signal, 0, (int) reader->lengthInSamples, 0, true, true);
    return true;
}

bool writeOutput (const juce::File& file, const juce::AudioBuffer<float>& signal, double rate, juce::String& error)
{
    file.deleteFile();
    std::unique_ptr<juce::FileOutputStream> stream (file.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (stream != nullptr)
        writer.reset (wav.createWriterFor (stream.get(), rate, (unsigned int) signal.getNumChannels(), 32, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
}

int run (const juce::StringArray& args)
{
    Options options;
    juce::String error;

    if (args.contains ("--help") || args.isEmpty())
    {
        std::cout << usage;
        return args.isEmpty() ? 1 : 0;
    }

    if (! parse (args, options, error))
        return fail (error + "\n" + usage);

    juce::AudioBuffer<float> input;
    auto rate = options.rate > 0.0 ? options.rate : 48000.0;

    if (options.input != juce::File())
    {
        if (! readInput (options, input, rate, error))
            return fail (error);
    }
    else
    {
        input = makeExampleSignal (rate, 5.0);
    }

    auto plugin = HostedPlugin::load (options.plugin, rate, options.block, error);

    if (plugin == nullptr)
        return fail (error);

    if (options.list)
        listParameters (*plugin);

    for (auto& assignment : options.assignments)
    {
        const auto problem = plugin->setParameterFromAssignment (assignment);

        if (problem.isNotEmpty())
            return fail (problem);
    }

    if (options.output == juce::File())
        return 0;

    if (! plugin->setChannels (options.monoIn ? 1 : 2, options.monoOut ? 1 : 2))
        return fail ("the plug-in refuses that channel layout");

    plugin->playHead.bpm = options.tempo;
    plugin->playHead.playing = options.playing;
    plugin->prepare (rate, options.block);

    const auto tailSamples = (int) (options.tail * rate);
    juce::AudioBuffer<float> padded (input.getNumChannels(), input.getNumSamples() + tailSamples);
    padded.clear();

    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        padded.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    const auto output = plugin->render (padded, options.block);
    plugin->getInstance().releaseResources();

    if (! writeOutput (options.output, output, rate, error))
        return fail (error);

    std::cout << "rendered " << output.getNumSamples() << " samples at " << rate << " Hz to "
              << options.output.getFullPathName() << " (peak " << output.getMagnitude (0, output.getNumSamples())
              << ")\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
