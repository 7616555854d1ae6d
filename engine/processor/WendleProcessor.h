/*
 * Holds state in public fields that the global settings, preset and host-state code read and write
 * directly, so a change to a field's meaning reaches all of them.
 */
#pragma once

#include "engine/dsp/BypassCrossfade.h"
#include "engine/settings/SettingsStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The processor base of the in-house library: bypass cross-fade, block
    buffers, settings store, the editor-facing options and the parameter locks. */
class WendleProcessor : public virtual juce::AudioProcessor
{
public:
    WendleProcessor();
    ~WendleProcessor() override = default;

    virtual void setSoftBypass (bool bypassed);

    const juce::String getName() const override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    BypassCrossfade bypassCrossfade;
    juce::String currentPresetPath;
    /* Limited to 0.5..2.0 on both load and save of the global settings; a stored 5.0 becomes 2.0. */
    double windowSize = 1.0;
    float brightness = 0.0f;
    float contrast = 0.0f;
    /* The tokens of lockedParameterList, split at "|" when host state is restored; preset loads
       skip these parameters, but only the list is saved, so keep both in step. */
    juce::StringArray lockedParameterNames;
    juce::String lockedParameterList;
    double sampleRate = 44100.0;
    int32_t blockSize = 256;
    juce::AudioBuffer<float> monoScratch;
    juce::AudioBuffer<float> dry;
    std::atomic<uint8_t> parameterUpdateFlag { 0 };
    int32_t editorTimerInterval = 55;
    bool leftHandedMouse = false;
    bool accelerateGui = false;
    SettingsStore settings;
    juce::AudioPlayHead::CurrentPositionInfo positionInfo;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleProcessor)
};
