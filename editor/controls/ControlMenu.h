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

/** Results 1 to 4 of a control's menu: "Lock" and "Unlock" go through the
        control's lock rule and send "LockParameterUpdate"; "Lock All" and
        "Unlock All" only send their message. False for any other result. */
bool applyLockMenuResult (int result, juce::ActionBroadcaster& control, const std::function<void (bool)>& setLocked);

/** The closed-padlock picture of a locked control's indicator. */
juce::Image loadLockIndicatorImage();

/** The indicator shows the picture and lets clicks through to the control below. */
void prepareLockIcon (juce::ImageComponent& icon, const juce::Image& picture);

/** The left-handed swap of a press: a right press becomes a left one, and
        any other press counts as a right one. */
juce::ModifierKeys swapMouseButtons (juce::ModifierKeys mods);

/** Shows a control's context menu asynchronously at the mouse, item height
        24, targeting the control (or its grandparent when asked and present). */
void showControlMenu (juce::PopupMenu& menu,
                      juce::Component& control,
                      bool targetGrandparent,
                      juce::ModalComponentManager::Callback* callback);
} // namespace wendle
