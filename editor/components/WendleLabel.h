#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that becomes clickable, with a pointing-hand cursor, when its
    owner gives it an `onClick`; without one it behaves as a plain label. */
class WendleLabel : public juce::Label
{
public:
    using juce::Label::Label;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleLabel)
};
