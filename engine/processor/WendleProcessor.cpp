/*
 * Keeps the preset path and the parameter locks behind one lock, and answers the host's questions
 * about name and channel layout. The getters return copies made under that lock, so no caller
 * holds a reference to text another thread is replacing.
 */
#include "engine/processor/WendleProcessor.h"

#include "plugin/PluginIdentity.h"

namespace
{
// Shown until a preset is loaded: no file has that name.
constexpr auto initialPresetPath = "Init";
} // namespace

WendleProcessor::WendleProcessor()
    : currentPresetPath (initialPresetPath)
{
}

juce::String WendleProcessor::getCurrentPresetPath() const
{
    const juce::ScopedLock lock (stateTextLock);
    return currentPresetPath;
}

void WendleProcessor::setCurrentPresetPath (const juce::String& path)
{
    const juce::ScopedLock lock (stateTextLock);
    currentPresetPath = path;
}

juce::StringArray WendleProcessor::getLockedParameterNames() const
{
    const juce::ScopedLock lock (stateTextLock);
    return lockedParameterNames;
}

juce::String WendleProcessor::getLockedParameterList() const
{
    const juce::ScopedLock lock (stateTextLock);
    return lockedParameterList;
}

void WendleProcessor::setParameterLocks (const juce::StringArray& names, const juce::String& list)
{
    // The list is stored as given, neither built from the names nor checked against them, so the
    // caller must pass two that match.
    const juce::ScopedLock lock (stateTextLock);
    lockedParameterNames = names;
    lockedParameterList = list;
}

void WendleProcessor::setSoftBypass (bool bypassed)
{
    bypassCrossfade.setBypassed (bypassed);
}

const juce::String WendleProcessor::getName() const
{
    return PluginIdentity::productName;
}

bool WendleProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto numInputs = layout.inputBuses.isEmpty() ? 0 : layout.getMainInputChannels();
    const auto numOutputs = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannels();

    // Mono to mono, mono to stereo and stereo to stereo pass; 2 in with 1 out is refused, as is a
    // missing input or output bus, counted as 0 above. Further buses are not looked at.
    return (numInputs == 1 && (numOutputs == 1 || numOutputs == 2))
           || (numInputs == 2 && numOutputs == 2);
}
