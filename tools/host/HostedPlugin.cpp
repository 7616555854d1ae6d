/*
 * Loads a VST3 plug-in and drives it offline, supplying what a DAW would: the bus layout, the
 * audio blocks and the transport. The calls build on one another: load gives a connected instance,
 * setChannels picks the layout, prepare fixes the rate and block size, and then preroll, render or
 * processBlock can run. Preroll goes through render and render through processBlock, which
 * advances the one play head that the plug-in queries.
 */
#include "tools/host/HostedPlugin.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> FixedPlayHead::getPosition() const
{
    // Worked out from the sample count on each query: 96000 samples at 48 kHz are 2 s, which at
    // 120 bpm is a PPQ position of 4. During a preroll the count is negative, and so are both
    // derived positions.
    PositionInfo info;
    info.setIsPlaying (playing);
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    info.setTimeSignature (TimeSignature {});

    if (providesTempo)
    {
        info.setBpm (bpm);
        info.setPpqPosition ((double) timeInSamples / sampleRate * bpm / 60.0);
    }

    return info;
}

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle,
                                                  double sampleRate,
                                                  int blockSize,
                                                  juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        error = "No VST3 plug-in found in " + bundle.getFullPathName();
        return {};
    }

    std::unique_ptr<HostedPlugin> hosted (new HostedPlugin());
    hosted->description = *found.getFirst();
    hosted->instance = format.createInstanceFromDescription (hosted->description, sampleRate, blockSize, error);

    if (hosted->instance == nullptr)
        return {};

    hosted->playHead.sampleRate = sampleRate;
    // The instance keeps this raw pointer. It stays valid because playHead sits in the heap
    // object, which does not move when the unique_ptr is returned, and is declared before
    // instance, so it is destroyed after it.
    hosted->instance->setPlayHead (&hosted->playHead);
    return hosted;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& name) const
{
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

bool HostedPlugin::setChannels (int numInputs, int numOutputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
    return instance->setBusesLayout (layout);
}

void HostedPlugin::prepare (double sampleRate, int blockSize)
{
    playHead.sampleRate = sampleRate;
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
}

void HostedPlugin::processBlock (juce::AudioBuffer<float>& block)
{
    // The plug-in may have written events here during the last block; left in place they would
    // come back as input.
    midi.clear();
    instance->processBlock (block, midi);
    playHead.timeInSamples += block.getNumSamples();
}

void HostedPlugin::preroll (int numSamples, int blockSize)
{
    juce::AudioBuffer<float> silence (instance->getTotalNumInputChannels(), numSamples);
    silence.clear();
    playHead.timeInSamples -= numSamples;
    render (silence, blockSize);
}

juce::AudioBuffer<float> HostedPlugin::render (const juce::AudioBuffer<float>& input, int blockSize)
{
    // JUCE processes in place, so the block needs the larger of the two counts: mono in with
    // stereo out takes two channels.
    const auto numChannels = juce::jmax (instance->getTotalNumInputChannels(),
                                         instance->getTotalNumOutputChannels());
    const auto numOutputs = instance->getTotalNumOutputChannels();
    const auto numSamples = input.getNumSamples();

    juce::AudioBuffer<float> output (numOutputs, numSamples);
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488. The
        // final argument lets setSize keep its allocation.
        block.setSize (numChannels, length, false, false, true);
        // Channels that the input does not fill must be silent instead of holding the previous
        // block's output.
        block.clear();

        for (int channel = 0; channel < juce::jmin (numChannels, input.getNumChannels()); ++channel)
            block.copyFrom (channel, 0, input, channel, start, length);

        processBlock (block);

        for (int channel = 0; channel < numOutputs; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    return output;
}
