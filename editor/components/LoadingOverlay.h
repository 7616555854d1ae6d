#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
/** A translucent cover with a "Loading" word and dots that grow with each
        tick of its timer. Its owner starts the timer (350 ms) when it shows the
        overlay and stops it when it hides it. */
class LoadingOverlay : public juce::Component,
                       public juce::Timer
{
public:
    LoadingOverlay();

    void paint (juce::Graphics& g) override;

    /** One tick: one more dot, or none after three. */
    void timerCallback() override;

    juce::String dots;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingOverlay)
};
} // namespace wendle
