// The one place where the processor meets editor types: it creates the editor,
// owns the look-and-feel and the image store reference, and runs the image
// job the stored brightness and contrast ask for. Everything else of the
// processor is in the engine, which cannot reach an editor header.

#include "editor/ZerfalSpheresEditor.h"
#include "editor/images/SharedData.h"
#include "editor/look/WendleLookAndFeel.h"
#include "engine/processor/ZerfalSpheresProcessor.h"

ZerfalSpheresProcessor::ZerfalSpheresProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      sharedData (SharedData::getInstance())
{
    setSoftBypass (false);
    loadGlobalSettings();
    lookAndFeel = std::make_unique<wendle::WendleLookAndFeel>();

    for (auto& filter : filters)
        filter.mode = StateVariableFilter::BandPass;

    createParameters();
    loadInitPreset();
    notifications.checkForNews();
}

// The members go in reverse: the image store reference, the look-and-feel,
// then the news thread.
ZerfalSpheresProcessor::~ZerfalSpheresProcessor() = default;

juce::AudioProcessorEditor* ZerfalSpheresProcessor::createEditor()
{
    return new ZerfalSpheresEditor (*this);
}

void ZerfalSpheresProcessor::runImageJob()
{
    sharedData->setBrightnessContrast (brightness, contrast);
}
