#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
/** Result ids of the knob and button context menus. */
struct ControlMenuItem
{
    enum Id : int
    {
        Lock = 1,
        Unlock = 2,
        LockAll = 3,
        UnlockAll = 4,
        Learn = 5,
        StopLearning = 6,
        RemoveLearnedController = 7,
        EditValue = 8
    };
};

/** Action messages the controls send to the plug-in window (exact texts). */
namespace ControlMessage
{
    constexpr const char* lockParameterUpdate = "LockParameterUpdate";
    constexpr const char* lockParameterAll = "LockParameterAll";
    constexpr const char* unlockParameterAll = "unLockParameterAll";
    constexpr const char* midiLearning = "midiLearning";
    constexpr const char* midiLearnCancel = "midiLearnCancel";
    constexpr const char* removeMidiLearned = "removeMidiLearned";
} // namespace ControlMessage

/** A padlock menu icon from the embedded drawings, its black recoloured. */
std::unique_ptr<juce::Drawable> createPadlockIcon (bool closed, juce::Colour colour);

/** Appends the four lock items: "Unlock" with the closed padlock when
        locked, else "Lock" with the open padlock; a separator; "Lock All";
        "Unlock All". The icon shows the state the choice leads away from. */
void addLockItems (juce::PopupMenu& menu, bool locked, juce::Colour iconColour);

/** The closed-padlock picture of a locked control's indicator. */
juce::Image loadLockIndicatorImage();
} // namespace wendle
