#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
/** The small red badge over the Notifications button with the number of
    new notifications; it draws nothing at 0. Clicks go through to the
    button under it. */
class WendleTopNotificationAmount : public juce::Component
{
public:
    WendleTopNotificationAmount();

    void paint (juce::Graphics& g) override;

    int cornerSize = 1;
    int count = 0;
    juce::Colour fillColour { 0xffe74f47 };
    juce::Colour textColour { 0xfff2f2f2 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleTopNotificationAmount)
};
} // namespace wendle
