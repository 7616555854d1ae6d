#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A play head with a fixed tempo and transport state whose position follows
    the rendered samples. */
class FixedPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    double bpm = 120.0;
    bool playing = true;
    bool providesTempo = true;
    double sampleRate = 48000.0;
    juce::int64 timeInSamples = 0;
};

/** A VST3 plug-in instance loaded from a bundle through juce::VST3PluginFormat. */
class HostedPlugin
{
public:
    /** Loads the first plug-in of a .vst3 bundle; on failure returns null and sets error. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle,
                                               double sampleRate,
                                               int blockSize,
                                               juce::String& error);

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    /** Parameters in host order, the wrapper's own bypass parameter included. */
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;

    /** Chooses the bus layout (1 or 2 inputs, 1 or 2 outputs); false when refused. */
    bool setChannels (int numInputs, int numOutputs);

    void prepare (double sampleRate, int blockSize);

    /** Runs silence through the plug-in and discards it, the play head
        starting as far before zero, so that a render after it starts at zero. */
    void preroll (int numSamples, int blockSize);

    /** Runs the input through the plug-in block by block, the play head advancing with it. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int blockSize);

    /** Runs one block in place, advancing the play head. */
    void processBlock (juce::AudioBuffer<float>& block);

    FixedPlayHead playHead;

private:
    HostedPlugin() = default;

    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MidiBuffer midi;
};
