// The window's behaviour once built: the refresh and relayout timers, the
// listeners that turn user edits into host gestures, the preset change, the
// lock messages and the randomizer. All on the message thread.

#include "editor/controls/ControlMenu.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"

namespace
{
constexpr int nameCharactersLimit = 50;
} // namespace

void ZerfalSpheresPluginWindow::timerCallback (int timerID)
{
    if (timerID == refreshTimer)
    {
        // Without notification, so a refresh never writes a parameter back.
        syncControlsFromParameters();
        layoutSpheres (false);
        updateSphereColours (false);
        updateSphereLevels();
        notificationsButton.setToggleState (notificationWindow.isVisible(), juce::dontSendNotification);
    }
    else if (timerID == sphereRelayoutTimer)
    {
        layoutSpheres (true);
        stopTimer (sphereRelayoutTimer);
    }
}

void ZerfalSpheresPluginWindow::syncControlsFromParameters()
{
    for (auto* button : parameterButtons)
        button->syncFromParameter();
}

void ZerfalSpheresPluginWindow::buttonClicked (juce::Button* button)
{
    auto* switchButton = dynamic_cast<wendle::WendleButton*> (button);

    if (switchButton == nullptr || switchButton->parameter == nullptr)
        return;

    auto& parameter = *switchButton->parameter;
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (switchButton->getToggleState() ? 1.0f : 0.0f);
    parameter.endChangeGesture();
}

void ZerfalSpheresPluginWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &presetBox)
        return;

    processor->loadPresetFile (presetBox.getCurrentFile());
    syncControlsFromParameters();
    layoutSpheres (true);
}

void ZerfalSpheresPluginWindow::actionListenerCallback (const juce::String& message)
{
    if (message == wendle::ControlMessage::lockParameterUpdate)
    {
        updateLockedParameterList();
    }
    else if (message == wendle::ControlMessage::lockParameterAll)
    {
        setAllControlsLocked (true);
        updateLockedParameterList();
    }
    else if (message == wendle::ControlMessage::unlockParameterAll)
    {
        setAllControlsLocked (false);
        updateLockedParameterList();
    }
}

void ZerfalSpheresPluginWindow::setAllControlsLocked (bool shouldBeLocked)
{
    // A switch that is not lockable (Bypass) stays locked either way; the
    // indicators come to the front so no neighbour covers them.
    for (auto* button : parameterButtons)
    {
        button->setLocked (shouldBeLocked);

        if (button->lockable)
            button->lockIcon.toFront (false);
    }
}

void ZerfalSpheresPluginWindow::updateLockedParameterList()
{
    processor->lockedParameterNames.clear();

    for (auto* button : parameterButtons)
        if (button->parameter != nullptr && button->locked)
            processor->lockedParameterNames.add (button->parameter->getName (nameCharactersLimit));

    processor->lockedParameterList = processor->lockedParameterNames.joinIntoString ("|");
}

void ZerfalSpheresPluginWindow::randomizeControls()
{
    processor->suspendProcessing (true);
    layoutSpheres (true);
    processor->suspendProcessing (false);
}
