#include "engine/processor/ZerfalSpheresProcessor.h"

#include "engine/processor/DelayTimeTexts.h"

#include <new>

namespace
{
using wendle::ParameterUnit;

// -24 dB and +24 dB as linear gains.
constexpr std::pair<float, float> gainRange { 0.06309600174427032f, 15.848932266235352f };
const juce::StringArray switchLabels { "off", "on" };

// VST3 hosts list the one program by name and the conformance rules want a non-empty one.
constexpr auto programName = "Default";
} // namespace

// The order of the addParameter calls is the order in which the host sees the parameters, so
// moving a line changes their indexes. addParameter also hands ownership to the processor: the
// member pointers only point at the objects and must not be deleted.
void ZerfalSpheresProcessor::createParameters()
{
    const auto callback = [this] (const juce::String& name, float normalisedValue)
    { onParameterChanged (name, normalisedValue); };

    const auto makeFloat = [&] (const char* name, float defaultValue, int unit, std::pair<float, float> minMax = { 0.0f, 1.0f })
    {
        auto* parameter = new wendle::WendleParameterFloat ({ name, 1 }, defaultValue, callback, unit, minMax);
        addParameter (parameter);
        return parameter;
    };

    const auto makeSwitch = [&] (const char* name, bool defaultValue)
    {
        auto* parameter = new wendle::WendleParameterBool ({ name, 1 }, defaultValue, callback, switchLabels);
        addParameter (parameter);
        return parameter;
    };

    juce::StringArray sphereCounts;

    // Choice index 0 reads "1" and index 9 reads "10", so the sphere count is the index plus one.
    for (int count = 1; count <= MaxSpheres; ++count)
        sphereCounts.add (juce::String (count));

    spheres = new wendle::WendleParameterChoice ({ "Spheres", 1 }, 0.5f, callback, sphereCounts);
    addParameter (spheres);

    filterCutoff = makeFloat ("Filter Cutoff", 0.5f, ParameterUnit::FrequencyLog, { 20.0f, 5000.0f });
    filterCutoffSpread = makeFloat ("Filter Cutoff Spread", 0.5f, ParameterUnit::Percent);
    filterQ = makeFloat ("Filter Q", 0.5f, ParameterUnit::Percent);
    filterQSpread = makeFloat ("Filter Q Spread", 0.5f, ParameterUnit::BipolarPercent);
    filterInput = makeFloat ("Filter Input", 0.5f, ParameterUnit::Decibels, gainRange);
    filterOutput = makeFloat ("Filter Output", 0.5f, ParameterUnit::Decibels, gainRange);

    // Built by hand because makeFloat only offers a fixed unit, while these texts depend on
    // another parameter. The lambdas ask delayTimeToText and delayTimeFromText at each call, so
    // the same value reads differently once "Delay Sync" is switched.
    delayTime = new wendle::WendleParameterFloat (
        { "Delay Time", 1 },
        0.5f,
        juce::NormalisableRange<float> (0.0f, 1.0f),
        [this] (float, float normalised, int)
        { return delayTimeToText (normalised); },
        [this] (const juce::String& text)
        { return delayTimeFromText (text); },
        callback);
    addParameter (delayTime);

    delayTimeSpread = makeFloat ("Delay Time Spread", 0.5f, ParameterUnit::BipolarPercent);
    delayFeedback = makeFloat ("Delay Feedback", 0.5f, ParameterUnit::Percent);
    delayFeedbackSpread = makeFloat ("Delay Feedback Spread", 0.5f, ParameterUnit::BipolarPercent);
    delaySync = makeSwitch ("Delay Sync", true);
    delayStereo = makeSwitch ("Delay Stereo", false);
    delayOutput = makeFloat ("Delay Output", 0.5f, ParameterUnit::Decibels, gainRange);
    delayEnable = makeSwitch ("Delay Enable", true);
    send = makeSwitch ("Send", true);
    mix = makeFloat ("Mix", 1.0f, ParameterUnit::Percent);
    bypass = makeSwitch ("Bypass", true);
}

bool ZerfalSpheresProcessor::isDelaySynced() const noexcept
{
    // Before "Delay Sync" exists (during construction) the free texts apply.
    return delaySync != nullptr && delaySync->isOn();
}

juce::String ZerfalSpheresProcessor::delayTimeToText (float normalised) const
{
    return DelayTimeTexts::toText (normalised, isDelaySynced());
}

float ZerfalSpheresProcessor::delayTimeFromText (const juce::String& text) const
{
    return DelayTimeTexts::fromText (text, isDelaySynced());
}

void ZerfalSpheresProcessor::onParameterChanged (const juce::String&, float)
{
    // Neither argument matters, since a change to one parameter asks for the same full
    // recomputation as a change to another. Several changes in a row leave just one request.
    parameterUpdateFlag.exchange (1);
}

void ZerfalSpheresProcessor::setSoftBypass (bool bypassed)
{
    bypassCrossfade.setBypassed (bypassed);
}

void ZerfalSpheresProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // Until the buffers and rings below are all there, a block passes through.
    readyToProcess = false;
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    blockSize = maximumExpectedSamplesPerBlock > 0 ? maximumExpectedSamplesPerBlock : 256;

    // A host with many instances on a small machine may not have the memory:
    // the effect then rests, passing its input through, until a later prepare
    // finds it. Nothing here throws into the host.
    auto ready = allocateSphereBuffers (blockSize);

    for (auto* parameter : getParameters())
    {
        if (auto* floatParameter = dynamic_cast<wendle::WendleParameterFloat*> (parameter))
        {
            floatParameter->syncSmoother();
            floatParameter->valueSmoother.reset (sampleRate, 0.01);
        }
        else if (auto* boolParameter = dynamic_cast<wendle::WendleParameterBool*> (parameter))
        {
            boolParameter->syncSmoother();
            boolParameter->smoother.reset (sampleRate, 0.01);
        }
    }

    bypassCrossfade.prepare (sampleRate, 20.0);

    for (int sphere = 0; sphere < MaxSpheres; ++sphere)
    {
        filters[sphere].prepare (sampleRate);
        delayLines[sphere].cacheSlot = sphere;
        ready = delayLines[sphere].prepare (sampleRate) && ready;
        followers[sphere].prepare ((int) sampleRate, 500.0, 500.0, 1.0);
    }

    // No reset here: a new rate or block size is no host reset, and the lines keep their echoes.
    updateSphereParameters();
    parameterUpdateFlag.exchange (0);
    publishSphereReadouts();
    readyToProcess = ready;
}

bool ZerfalSpheresProcessor::allocateSphereBuffers (int newBlockSize) noexcept
{
    try
    {
        prepareSphereBuffers (newBlockSize);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        // A buffer whose allocation failed keeps stale pointers: start every one afresh.
        for (auto* buffer : { &monoScratch, &dry })
            *buffer = juce::AudioBuffer<float>();

        for (auto& buffer : work)
            buffer = juce::AudioBuffer<float>();

        return false;
    }
}

// Frees nothing; what prepareToPlay set up stays in place when playback stops.
void ZerfalSpheresProcessor::releaseResources() {}

void ZerfalSpheresProcessor::reset()
{
    // JUCE's VST3 wrapper calls this when the host stops processing, on a
    // thread of the host's choosing: the audio thread does the clearing.
    if (clearReset)
        clearOnNextBlock = true;
}

const juce::String ZerfalSpheresProcessor::getProgramName (int index)
{
    return index == 0 ? programName : "";
}

void ZerfalSpheresProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    state.getStateInformation (destination);
}

void ZerfalSpheresProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    state.setStateInformation (data, sizeInBytes);
}

std::unique_ptr<juce::XmlElement> ZerfalSpheresProcessor::createSettingsXml()
{
    return state.createSettingsXml();
}

void ZerfalSpheresProcessor::applySettingsXml (const juce::XmlElement* xml, bool presetMode)
{
    state.applySettingsXml (xml, presetMode);
}

void ZerfalSpheresProcessor::loadPresetFile (const juce::String& path)
{
    state.loadPresetFile (path);
}

juce::Result ZerfalSpheresProcessor::savePresetFile (const juce::File& file)
{
    return state.savePresetFile (file);
}

void ZerfalSpheresProcessor::loadInitPreset()
{
    state.loadInitPreset();
}

void ZerfalSpheresProcessor::copySettingsToClipboard()
{
    state.copySettingsToClipboard();
}

void ZerfalSpheresProcessor::pasteSettingsFromClipboard()
{
    state.pasteSettingsFromClipboard();
}
