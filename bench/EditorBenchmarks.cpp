// The editor's costs on the message thread: opening it (construction and the
// first paint of the whole window) at scale 1 and 2, and one tick of the
// window's refresh timer when nothing has changed. The benchmark executable's
// main starts JUCE and keeps settings and news away from the user's folders
// and the network.

#include "editor/ZerfalSpheresEditor.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"
#include "engine/processor/ZerfalSpheresProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
void paintOnce (juce::Component& component)
{
    juce::Image image (juce::Image::RGB, component.getWidth(), component.getHeight(), false, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    benchmark::DoNotOptimize (image.getPixelAt (0, 0));
}

void openAndPaintEditor (benchmark::State& state)
{
    ZerfalSpheresProcessor processor;
    const auto scale = (double) state.range (0);

    for (auto _ : state)
    {
        processor.windowSize = scale;
        ZerfalSpheresEditor editor (processor);
        paintOnce (editor);
    }
}

void refreshWhenNothingChanged (benchmark::State& state)
{
    ZerfalSpheresProcessor processor;
    ZerfalSpheresEditor editor (processor);
    auto& window = *editor.getWindow();
    window.stopTimer (ZerfalSpheresPluginWindow::refreshTimer);

    for (auto _ : state)
        window.timerCallback (ZerfalSpheresPluginWindow::refreshTimer);
}
} // namespace

BENCHMARK (openAndPaintEditor)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (refreshWhenNothingChanged)->Unit (benchmark::kMicrosecond);
