#pragma once

#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/SphereReadout.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/dsp/TempoDelayLine.h"
#include "engine/parameters/WendleParameterBool.h"
#include "engine/parameters/WendleParameterChoice.h"
#include "engine/parameters/WendleParameterFloat.h"
#include "engine/processor/ProcessorState.h"
#include "engine/processor/WendleProcessor.h"
#include "news/PluginNotifications.h"

#include <bitset>
#include <limits>

class SharedData;

namespace wendle
{
class WendleLookAndFeel;
}

/** The size of every per-sphere array; the "Spheres" parameter selects how many are active. */
constexpr int MaxSpheres = 10;

/** The soft clipper of the summed spheres: close to tanh, tending to about ±1.008. */
float softClipCurve (float x) noexcept;

/** The product's processor: eighteen parameters, ten spheres (band-pass
    filter, tempo delay line, level follower), clip options, the news service,
    the look-and-feel and the image store reference.

    The engine never sees an editor type: the constructor, the destructor,
    createEditor and runImageJob, which need the editor, the look-and-feel and
    the image store, live in plugin/ProcessorEditorSide.cpp. */
class ZerfalSpheresProcessor final : public WendleProcessor
{
public:
    ZerfalSpheresProcessor();
    ~ZerfalSpheresProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;

    /** How long the echoes of the current settings take to fall below hearing;
        infinite before the first prepareToPlay, and where that time would not fit a host's count. */
    double getTailLengthSeconds() const override { return tailSeconds.load(); }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void setSoftBypass (bool bypassed) override;

    // Sphere mapping and block processing.
    void updateSphereParameters();
    void processSpheres (juce::AudioBuffer<float>& io, int numSamples);
    void prepareSphereBuffers (int newBlockSize);

    /** True once the last prepareToPlay got all its memory; until then every
        block passes its input through untouched. */
    bool isReadyToProcess() const noexcept { return readyToProcess.load(); }

    /** Hands what the sphere display reads to sphereReadouts; the audio thread
        calls it once per block, after the spheres have run. */
    void publishSphereReadouts() noexcept;

    /** The number of active spheres, 1 to MaxSpheres, from the "Spheres" index. */
    int getActiveSphereCount() const noexcept;

    // Settings element: host state, presets and clipboard.
    std::unique_ptr<juce::XmlElement> createSettingsXml();
    void applySettingsXml (const juce::XmlElement* xml, bool presetMode);
    void loadPresetFile (const juce::String& path);
    juce::Result savePresetFile (const juce::File& file);
    void loadInitPreset();
    void copySettingsToClipboard();
    void pasteSettingsFromClipboard();

    // Options in the settings files.
    void loadGlobalSettings();
    /** Writes the product options this instance changed since it last read or
        wrote them, on top of the file as it is now: options another instance
        saved meanwhile stay. */
    bool saveGlobalSettings();

    enum class ProductOption
    {
        windowSize,
        clearStart,
        clearReset,
        clearBypass,
        softClip,
        hardClip,
        brightness,
        contrast,
        count
    };

    /** Where this instance sets an option, the next save writes it, even
        when it holds the value last read: set back, it still wins over what
        another instance saved meanwhile. */
    void markOptionChanged (ProductOption option);

    /** The product options as this instance last read them from its file or
        wrote them there. */
    struct ProductOptions
    {
        double windowSize = 1.0;
        bool clearStart = true, clearReset = false, clearBypass = false, softClip = false, hardClip = true;
        double brightness = 0.0, contrast = 0.0;
    };
    ProductOptions productOptionsOnFile;
    std::bitset<(size_t) ProductOption::count> changedOptions;

    /** The one change callback of every parameter: the next block recomputes the spheres. */
    void onParameterChanged (const juce::String& name, float normalisedValue);

    wendle::WendleParameterChoice* spheres = nullptr;
    wendle::WendleParameterFloat* filterCutoff = nullptr;
    wendle::WendleParameterFloat* filterCutoffSpread = nullptr;
    wendle::WendleParameterFloat* filterQ = nullptr;
    wendle::WendleParameterFloat* filterQSpread = nullptr;
    wendle::WendleParameterFloat* filterInput = nullptr;
    wendle::WendleParameterFloat* filterOutput = nullptr;
    wendle::WendleParameterFloat* delayTime = nullptr;
    wendle::WendleParameterFloat* delayTimeSpread = nullptr;
    wendle::WendleParameterFloat* delayFeedback = nullptr;
    wendle::WendleParameterFloat* delayFeedbackSpread = nullptr;
    wendle::WendleParameterBool* delaySync = nullptr;
    wendle::WendleParameterBool* delayStereo = nullptr;
    wendle::WendleParameterFloat* delayOutput = nullptr;
    wendle::WendleParameterBool* delayEnable = nullptr;
    wendle::WendleParameterFloat* mix = nullptr;
    wendle::WendleParameterBool* send = nullptr;
    wendle::WendleParameterBool* bypass = nullptr;

    juce::AudioBuffer<float> work[MaxSpheres];
    StateVariableFilter filters[MaxSpheres];
    TempoDelayLine delayLines[MaxSpheres];
    EnvelopeFollower followers[MaxSpheres];
    /** The display's only view of the filters and followers. */
    SphereReadout sphereReadouts[MaxSpheres];

    // The options are written on the message thread and read by the audio
    // thread; transportArmed is the audio thread's own.
    std::atomic<bool> softClip { false };
    std::atomic<bool> hardClip { true };
    bool transportArmed = false;
    std::atomic<bool> clearStart { false };
    std::atomic<bool> clearReset { false };
    std::atomic<bool> clearBypass { false };
    float delayTimes[MaxSpheres] = { 0.1f };

    // Set by a host reset while clearReset is on; the next block clears the lines.
    std::atomic<bool> clearOnNextBlock { false };

    ProcessorState state { *this };
    wendle::PluginNotifications notifications;
    std::unique_ptr<wendle::WendleLookAndFeel> lookAndFeel;
    std::shared_ptr<SharedData> sharedData;

private:
    void createParameters();

    // Sized outside the audio thread; false and left empty when the memory cannot be had.
    bool allocateSphereBuffers (int newBlockSize) noexcept;

    // Written with every sphere update, read by the host on any thread.
    void updateTailLength();

    std::atomic<bool> readyToProcess { false };
    std::atomic<double> tailSeconds { std::numeric_limits<double>::infinity() };

    // The steps of processBlock.
    void readTransport (juce::AudioPlayHead* hostPlayHead);
    void followHostTempo (juce::AudioPlayHead* hostPlayHead);
    void processStereoSlice (juce::AudioBuffer<float>& buffer, int start, int length);
    void processMonoSlice (juce::AudioBuffer<float>& buffer, int start, int length, int numOutputs);
    void passInputThrough (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs);
    void silenceNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numOutputs);

    // The steps of processSpheres, in signal order.
    void restWhileBypassed (int count, int numSamples);
    void applyInputGains (float* left, float* right, int numSamples);
    void runFilters (const juce::AudioBuffer<float>& io, int count, int numSamples);
    void applyFilterOutputGain (int count, int numSamples);
    void runDelays (int count, int numSamples);
    void followSphereLevels (int count, int numSamples);
    // The first count followers, each fed the two channels given for it, all at once.
    void followLevels (const float* const* const* channels, int count, int numSamples);
    void sumSpheres (juce::AudioBuffer<float>& io, int count, int numSamples);
    void clipSum (float* left, float* right, int numSamples) const;
    void mixWithDry (float* left, float* right, int numSamples);

    // The steps of updateSphereParameters.
    void updateFilterSettings (int count);
    void updateDelayTimes (int count);
    void updateFeedback (int count);

    /** Rebuilds the image store's images for the stored brightness and
        contrast, inline: no editor exists yet. */
    void runImageJob();

    // The "Delay Time" texts follow "Delay Sync": note divisions when synced, times when free.
    bool isDelaySynced() const noexcept;
    juce::String delayTimeToText (float normalised) const;
    float delayTimeFromText (const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZerfalSpheresProcessor)
};
