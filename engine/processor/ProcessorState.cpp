// The settings element and the formats built on it: host state (binary XML),
// preset files (text XML, ".vsp") and the clipboard (text XML).

#include "engine/processor/ProcessorState.h"

#include "engine/parameters/NumberText.h"
#include "engine/parameters/WendleParameterBool.h"
#include "engine/parameters/WendleParameterChoice.h"
#include "engine/parameters/WendleParameterFloat.h"
#include "engine/processor/WendleProcessor.h"
#include "engine/settings/EscapedBytes.h"
#include "engine/settings/FileReplacement.h"
#include "engine/settings/UntrustedXml.h"
#include "plugin/PluginIdentity.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A preset file must show these in the hex rendering of its first bytes.
// The load marker is "<?xml ve", the start of the declaration every
// written file begins with; the save marker is "/>\r\n", the end of the
// element, so a save is verified as written to the end.
constexpr auto loadMarker = "3c3f786d6c207665";
constexpr auto saveMarker = "2f3eda";
constexpr int markerScanLength = 4096;

constexpr auto saveFailedMessage = "The preset was not saved";

constexpr auto settingsTagSuffix = "_SETTINGS";
constexpr auto initPresetFileName = "/Init.vsp";
constexpr auto bypassAttributeName = "Bypass";
constexpr auto lockSeparator = "|";

juce::String getAttributeName (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (wendle::parameterNameLength).removeCharacters (" ");
}

/** Each byte as a signed 8-bit number in lowercase hex, no leading zeros,
    negative bytes as their 32-bit value, all joined. */
juce::String renderAsMarkerText (const char* bytes, int numBytes)
{
    juce::String text;
    text.preallocateBytes ((size_t) numBytes * 8);

    for (int index = 0; index < numBytes; ++index)
        text << juce::String::toHexString ((juce::uint32) (juce::int32) (juce::int8) bytes[index]);

    return text;
}

/** The file checks shared by load and save: a non-empty readable file whose
    first bytes carry the marker. */
bool isMarkedFile (const juce::File& file, const char* marker)
{
    if (! file.existsAsFile() || file.getSize() <= 0)
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    char bytes[markerScanLength];
    const auto numRead = stream.read (bytes, markerScanLength);

    if (numRead <= 0)
        return false;

    return renderAsMarkerText (bytes, numRead).contains (marker);
}
} // namespace

ProcessorState::ProcessorState (WendleProcessor& owner)
    : processor (owner)
{
}

std::unique_ptr<juce::XmlElement> ProcessorState::createSettingsXml()
{
    const juce::ScopedLock lock (processor.getCallbackLock());

    auto element = std::make_unique<juce::XmlElement> (processor.settings.productName + settingsTagSuffix);

    for (auto* parameter : processor.getParameters())
        element->setAttribute (getAttributeName (*parameter), (double) parameter->getValue());

    element->setAttribute ("Version", PluginIdentity::versionString);
    return element;
}

void ProcessorState::applySettingsXml (const juce::XmlElement* xml, bool presetMode)
{
    processor.suspendProcessing (true);

    if (xml != nullptr && xml->getTagName().equalsIgnoreCase (processor.settings.productName + settingsTagSuffix))
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.releaseResources();
        const auto lockedNames = processor.getLockedParameterNames();

        for (auto* parameter : processor.getParameters())
        {
            const auto attributeName = getAttributeName (*parameter);

            if (presetMode && (attributeName == bypassAttributeName || lockedNames.contains (parameter->getName (wendle::parameterNameLength))))
                continue;

            const auto defaultValue = parameter->getDefaultValue();
            auto newValue = (float) wendle::readDoubleAttribute (*xml, attributeName, (double) defaultValue);

            if (! std::isfinite (newValue))
                newValue = defaultValue;

            // The switches store what they are given; a host must never see a
            // normalised value outside 0..1.
            newValue = juce::jlimit (0.0f, 1.0f, newValue);

            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (newValue);
            parameter->endChangeGesture();
        }
    }

    processor.suspendProcessing (false);
}

void ProcessorState::getStateInformation (juce::MemoryBlock& destination)
{
    auto element = createSettingsXml();
    element->setAttribute ("Preset", EscapedBytes::escape (processor.getCurrentPresetPath()));
    element->setAttribute ("ParameterLock", EscapedBytes::escape (processor.getLockedParameterList()));
    juce::AudioProcessor::copyXmlToBinary (*element, destination);
}

void ProcessorState::setStateInformation (const void* data, int sizeInBytes)
{
    const auto element = parseUntrustedBinaryXml (data, sizeInBytes);

    if (element == nullptr)
        return;

    // Another product's state keeps this instance's preset path and locks too.
    if (element->getTagName().equalsIgnoreCase (processor.settings.productName + settingsTagSuffix))
    {
        processor.setCurrentPresetPath (EscapedBytes::unescape (element->getStringAttribute ("Preset")));
        const auto list = EscapedBytes::unescape (element->getStringAttribute ("ParameterLock"));
        processor.setParameterLocks (juce::StringArray::fromTokens (list, lockSeparator, ""), list);
    }

    applySettingsXml (element.get(), false);
}

void ProcessorState::loadPresetFile (const juce::String& path)
{
    processor.setCurrentPresetPath (path);

    if (! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);

    if (! isMarkedFile (file, loadMarker))
        return;

    const auto element = parseUntrustedXmlFile (file);
    applySettingsXml (element.get(), true);
}

juce::Result ProcessorState::savePresetFile (const juce::File& file)
{
    const auto element = createSettingsXml();
    juce::MemoryOutputStream text;
    element->writeTo (text, {});

    // Checked in full before it takes the place of a preset of that name,
    // which a failed save leaves as it was.
    if (replaceFileContent (file, text.getMemoryBlock(), [] (const juce::File& written)
                            { return isMarkedFile (written, saveMarker); }))
        return juce::Result::ok();

    return juce::Result::fail (saveFailedMessage);
}

void ProcessorState::loadInitPreset()
{
    const auto path = processor.settings.getPresetsFolder().getFullPathName() + initPresetFileName;

    // A folder of that name still counts: the load remembers its path and
    // then refuses it as no preset file.
    if (! juce::File (path).exists())
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        return;
    }

    loadPresetFile (path);

    // From now on "default" means the Init preset's value.
    for (auto* parameter : processor.getParameters())
    {
        if (auto* floatParameter = dynamic_cast<wendle::WendleParameterFloat*> (parameter))
        {
            const auto& range = floatParameter->range;
            floatParameter->defaultValue = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, floatParameter->getValue())));
        }
        else if (auto* choiceParameter = dynamic_cast<wendle::WendleParameterChoice*> (parameter))
        {
            const auto& range = choiceParameter->range;
            choiceParameter->defaultValue = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, choiceParameter->getValue())));
        }
        else if (auto* boolParameter = dynamic_cast<wendle::WendleParameterBool*> (parameter))
        {
            boolParameter->defaultValue = boolParameter->getValue();
        }
    }
}

void ProcessorState::copySettingsToClipboard()
{
    juce::SystemClipboard::copyTextToClipboard (createSettingsXml()->toString());
}

void ProcessorState::pasteSettingsFromClipboard()
{
    const auto element = parseUntrustedXml (juce::SystemClipboard::getTextFromClipboard());
    applySettingsXml (element.get(), false);
}
