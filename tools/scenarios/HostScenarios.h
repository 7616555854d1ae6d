#pragma once

#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tools/host/HostedPlugin.h"

#include <functional>
#include <vector>

/** One processor as a host holds it: its play head and its block buffers,
    all made before the audio thread runs. */
struct ScenarioHost
{
    ScenarioHost (int numInputs, int numOutputs, int blockSize);

    /** One callback on the regular block, or on the given buffer, with fresh input. */
    void process();
    void process (juce::AudioBuffer<float>& buffer);

    /** Fills the regular block with fresh input without processing it. */
    void fillBlock();

    std::unique_ptr<ZerfalSpheresProcessor> processor;
    FixedPlayHead playHead;
    const int channels;
    const int blockSize;
    juce::AudioBuffer<float> block, oversize, noise;
    juce::MidiBuffer midi;
};

/** Something a host does block after block: configure runs on the message
    thread before prepareToPlay, eachBlock on the audio thread. */
struct HostScenario
{
    const char* name;
    int numInputs, numOutputs;
    std::function<void (ScenarioHost&)> configure;
    std::function<void (ScenarioHost&, int blockIndex)> eachBlock;
};

/** Steady, gliding, automation on every parameter, sync toggles, tempo
    changes, transport starts with clearing on, non-finite input, clearing
    while the delays are off, the bypass fade, host resets with clearing on,
    an absurd tempo and back, mono in to stereo out, mono with stereo delays
    and blocks longer than announced. Ten spheres in each. */
const std::vector<HostScenario>& getHostScenarios();

/** The scenario that every worst block is measured against. */
constexpr const char* plainGlidingScenario = "gliding";

/** A host for the scenario, configured and prepared at the given rate and block size. */
std::unique_ptr<ScenarioHost> prepareScenarioHost (const HostScenario& scenario, double sampleRate, int blockSize);
