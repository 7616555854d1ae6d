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

    /** The preset path and the parameter locks, which the host state carries:
        any thread may read or set them, as a host saves and restores its
        state off the message thread while the editor changes them. */
    juce::String getCurrentPresetPath() const;
    void setCurrentPresetPath (const juce::String& path);
    juce::StringArray getLockedParameterNames() const;
    juce::String getLockedParameterList() const;
    /** Names and list at once, so that neither outlives the other's change. */
    void setParameterLocks (const juce::StringArray& names, const juce::String& list);

    BypassCrossfade bypassCrossfade;
    double windowSize = 1.0;
    float brightness = 0.0f;
    float contrast = 0.0f;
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
    juce::CriticalSection stateTextLock;
    juce::String currentPresetPath;
    juce::StringArray lockedParameterNames;
    juce::String lockedParameterList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleProcessor)
};
