#pragma once

#include "editor/design/Palette.h"
#include "editor/design/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ZerfalSpheresProcessor;
class ZerfalSpheresPluginWindow;

/** The frame the host embeds: a resizable editor of fixed aspect whose only
    child, the plug-in window, is always laid out at the design size and shown
    at the editor's size through a scale transform.

    The scale lives in the processor's windowSize, so a new editor opens at the
    last size; it is saved 1.5 s after the editor opens and after the first
    resize of a burst. A double click on the corner resizer returns to scale 1. */
class ZerfalSpheresEditor : public juce::AudioProcessorEditor,
                            public juce::Timer
{
public:
    explicit ZerfalSpheresEditor (ZerfalSpheresProcessor& processorToEdit);
    ~ZerfalSpheresEditor() override;

    /** A double click on the corner resizer schedules the reset; nothing else reacts. */
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    /** The scale rule: width / 480 within 0.5 .. 2 becomes the window's transform. */
    void resized() override;
    /** Resets to scale 1 (after a corner double click), then saves the settings. */
    void timerCallback() override;

    ZerfalSpheresPluginWindow* getWindow() const noexcept { return window.get(); }

    static constexpr int designWidth = design::layout::windowWidth;
    static constexpr int designHeight = design::layout::windowHeight;
    static constexpr double minimumScale = 0.5;
    static constexpr double maximumScale = 2.0;
    static constexpr int saveDelayMilliseconds = 1500;
    static constexpr int resetDelayMilliseconds = 100;
    static constexpr juce::uint32 fillColour = design::palette::window;

private:
    std::unique_ptr<ZerfalSpheresPluginWindow> window;
    // The same object as the base's reference of this name, with its own type.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    ZerfalSpheresProcessor& processor;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZerfalSpheresEditor)
};
