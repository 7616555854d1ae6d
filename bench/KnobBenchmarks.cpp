// The knob's costs on the message thread: painting one frame at scale 1
// and 2, and the window's 55 ms poll of its thirteen knobs when no
// parameter has changed.

#include "editor/controls/WendleKnob.h"
#include "editor/design/PanelLayout.h"
#include "editor/images/SharedData.h"
#include "engine/processor/ZerfalSpheresProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// Paints straight into an image in memory, with no window or peer involved, so the time is that of
// the knob's own drawing.
void paintKnobFrame (benchmark::State& state)
{
    ZerfalSpheresProcessor processor;
    const auto store = SharedData::getInstance();
    wendle::WendleKnob knob { {} };
    knob.attachParameter (processor.filterCutoff, store->images[SharedData::largeKnobSlot], 129, 0, 0);
    knob.scaleFactor = (int) state.range (0);
    knob.setKnobBounds (0, 0, 0, 0, 0);
    // A value between the ends of the range, set without telling listeners.
    knob.setValue (0.37, juce::dontSendNotification);

    // Takes its size from the knob, so scale and bounds must be set before this.
    juce::Image image (juce::Image::RGB, knob.getWidth(), knob.getHeight(), false, juce::SoftwareImageType());

    for (auto _ : state)
    {
        // A new context for each frame keeps clip or transform changes from carrying over. Making
        // it is part of the measured time.
        juce::Graphics g (image);
        knob.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}

// One iteration polls the whole set of knobs, so the reported time is for one tick of the window
// and not for one knob.
void syncThirteenKnobsWhenNothingChanged (benchmark::State& state)
{
    ZerfalSpheresProcessor processor;
    const auto store = SharedData::getInstance();
    const auto& parameters = processor.getParameters();
    std::vector<std::unique_ptr<wendle::WendleKnob>> knobs;

    for (const auto& knobLayout : design::layout::knobs)
    {
        // Layout entries name their parameter by its displayed name, compared here up to 50
        // characters. It stays null if no name matches or the match is not a ranged parameter.
        juce::RangedAudioParameter* parameter = nullptr;

        for (auto* candidate : parameters)
            if (candidate->getName (50) == knobLayout.parameter)
                parameter = dynamic_cast<juce::RangedAudioParameter*> (candidate);

        // The sphere count knob differs from the others in both its image slot and the number
        // passed with it, 10 against 129, so the two choices must stay in step.
        const auto isSphereCount = knobLayout.size == design::layout::KnobSize::sphereCount;
        auto knob = std::make_unique<wendle::WendleKnob> (juce::String());
        knob->attachParameter (parameter,
                               store->images[isSphereCount ? SharedData::spheresKnobSlot : SharedData::largeKnobSlot],
                               isSphereCount ? 10 : 129,
                               knobLayout.bounds.getX(),
                               knobLayout.bounds.getY());
        knobs.push_back (std::move (knob));
    }

    // Nothing sets a parameter between rounds, so after the first round each call meets the value
    // it saw before.
    for (auto _ : state)
        for (auto& knob : knobs)
            knob->syncFromParameter();
}
} // namespace

BENCHMARK (paintKnobFrame)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (syncThirteenKnobsWhenNothingChanged)->Unit (benchmark::kNanosecond);
