// The editor's costs on the message thread: opening it (construction and the
// first paint of the whole window) at scale 1 and 2, one tick of the window's
// refresh timer when nothing has changed, and one tick with ten spheres
// following audio that runs on its own thread, with and without the repaint
// that tick asks for, painted as the editor's peer paints it (only the areas
// the tick dirtied), that repaint also drawn as it was before its caches
// (JUCE's own glow, nothing kept as an image). The benchmark executable's main
// starts JUCE and keeps settings and news away from the user's folders and the
// network.

#include "editor/ZerfalSpheresEditor.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/editor/PlainSphereDrawing.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <optional>
#include <thread>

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
// What the editor's peer would be asked to repaint: the areas its children
// invalidate reach the top-level component's cached image, which keeps them.
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    explicit RepaintRecorder (juce::Component& topLevel)
        : owner (topLevel)
    {
    }

    void paint (juce::Graphics&) override {}

    bool invalidateAll() override
    {
        dirtyArea.add (owner.getLocalBounds());
        return false;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirtyArea.add (area);
        return false;
    }

    void releaseResources() override {}

    juce::RectangleList<int> dirtyArea;

private:
    juce::Component& owner;
};

// Noise through the processor in real time on a thread of its own, as a
// host's audio callback would run it.
class AudioThread
{
public:
    explicit AudioThread (ZerfalSpheresProcessor& processorToRun)
        : processor (processorToRun),
          thread ([this]
                  { run(); })
    {
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        constexpr int blockSize = 512;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        const auto blockDuration = std::chrono::microseconds ((int) (1.0e6 * blockSize / 48000.0));

        while (running)
        {
            const auto start = std::chrono::steady_clock::now();

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (channel, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));

            processor.processBlock (block, midi);
            std::this_thread::sleep_until (start + blockDuration);
        }
    }

    ZerfalSpheresProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

void refreshWithTenSpheresAndAudio (benchmark::State& state)
{
    const auto repaintStrip = state.range (0) != 0;
    const auto cached = state.range (1) != 0;
    ZerfalSpheresProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.spheres->setValueNotifyingHost (1.0f);

    ZerfalSpheresEditor editor (processor);
    auto& window = *editor.getWindow();
    window.stopTimer (ZerfalSpheresPluginWindow::refreshTimer);
    window.stopTimer (ZerfalSpheresPluginWindow::sphereRelayoutTimer);
    window.timerCallback (ZerfalSpheresPluginWindow::refreshTimer);
    std::optional<test::PlainSphereDrawing> uncached;

    if (! cached)
        uncached.emplace (window);

    juce::Image screen (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false, juce::SoftwareImageType());
    // Shown, as a host shows it: a hidden component asks for no repaints.
    editor.setVisible (true);
    paintOnce (editor);
    auto* recorder = new RepaintRecorder (editor);
    editor.setCachedComponentImage (recorder);
    recorder->dirtyArea.clear();
    const AudioThread audio (processor);

    for (auto _ : state)
    {
        window.timerCallback (ZerfalSpheresPluginWindow::refreshTimer);

        if (repaintStrip && ! recorder->dirtyArea.isEmpty())
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (recorder->dirtyArea);
            editor.paintEntireComponent (g, true);
        }

        recorder->dirtyArea.clear();

        // The timer's own period: the levels move between ticks as they do on screen.
        state.PauseTiming();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        state.ResumeTiming();
    }

    editor.setCachedComponentImage (nullptr);

    // Share of one core at one tick per 55 ms.
    state.counters["percentOfCore"] = benchmark::Counter (0.055 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (openAndPaintEditor)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (refreshWhenNothingChanged)->Unit (benchmark::kMicrosecond);
BENCHMARK (refreshWithTenSpheresAndAudio)->ArgNames ({ "repaintStrip", "cached" })->Args ({ 0, 1 })->Args ({ 1, 0 })->Args ({ 1, 1 })->Unit (benchmark::kMicrosecond)->Iterations (400);
