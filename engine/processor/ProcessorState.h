#pragma once

#include <juce_core/juce_core.h>

class WendleProcessor;

/** The settings element and the formats built on it: host state (binary XML),
    preset files and the clipboard (text XML), for the processor that owns it.
    The processor's methods of the same names hand their work to this. */
class ProcessorState
{
public:
    explicit ProcessorState (WendleProcessor& owner);

    std::unique_ptr<juce::XmlElement> createSettingsXml();
    void applySettingsXml (const juce::XmlElement* xml, bool presetMode);

    void getStateInformation (juce::MemoryBlock& destination);
    void setStateInformation (const void* data, int sizeInBytes);

    void loadPresetFile (const juce::String& path);
    juce::Result savePresetFile (const juce::File& file);
    void loadInitPreset();

    void copySettingsToClipboard();
    void pasteSettingsFromClipboard();

private:
    WendleProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (ProcessorState)
};
