// The window's behaviour once built: the refresh and relayout timers, the
// listeners that turn user edits into host gestures, the preset change, the
// lock messages and the randomizer. All on the message thread.

#include "editor/controls/ControlMenu.h"
#include "editor/controls/KnobTypeInBalloon.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"

#include <cmath>

namespace
{
constexpr int nameCharactersLimit = wendle::parameterNameLength;
constexpr int typeInCloseMilliseconds = 100;
// The output knobs stay within this of unity gain.
constexpr float outputRandomSpan = 0.15f;

// Null, a slider of another type and a knob without a parameter all come back as nullptr, so the
// three slider callbacks below do nothing for them.
wendle::WendleKnob* asBoundKnob (juce::Slider* slider)
{
    auto* knob = dynamic_cast<wendle::WendleKnob*> (slider);
    return knob != nullptr && knob->parameter != nullptr ? knob : nullptr;
}
} // namespace

void ZerfalSpheresPluginWindow::timerCallback (int timerID)
{
    if (timerID == refreshTimer)
    {
        // Without notification, so a refresh never writes a parameter back.
        syncControlsFromParameters();
        // The layout goes first because it updates sphereCount, which the colour step loops over.
        // When the count has changed it also forces the colours, so the next call normally finds
        // the cached filter values unchanged and returns.
        layoutSpheres (false);
        updateSphereColours (false);
        updateSphereLevels();
        // The button follows the panel's real visibility, so it pops back up when the panel is
        // closed by other means.
        notificationsButton.setToggleState (notificationWindow.isVisible(), juce::dontSendNotification);
    }
    else if (timerID == sphereRelayoutTimer)
    {
        layoutSpheres (true);
        // A JUCE timer repeats until it is stopped; without this the forced layout would run again
        // at every interval.
        stopTimer (sphereRelayoutTimer);
    }
}

void ZerfalSpheresPluginWindow::syncControlsFromParameters()
{
    for (auto* knob : knobs)
        knob->syncFromParameter();

    for (auto* button : parameterButtons)
        button->syncFromParameter();
}

void ZerfalSpheresPluginWindow::sliderDragStarted (juce::Slider* slider)
{
    if (auto* knob = asBoundKnob (slider))
        knob->parameter->beginChangeGesture();
}

void ZerfalSpheresPluginWindow::sliderValueChanged (juce::Slider* slider)
{
    // The knob's value goes through unscaled, so a knob has to work in the normalised range 0 to 1
    // that setValueNotifyingHost takes.
    if (auto* knob = asBoundKnob (slider))
        knob->parameter->setValueNotifyingHost ((float) knob->getValue());
}

void ZerfalSpheresPluginWindow::sliderDragEnded (juce::Slider* slider)
{
    if (auto* knob = asBoundKnob (slider))
        knob->parameter->endChangeGesture();
}

void ZerfalSpheresPluginWindow::mouseDown (const juce::MouseEvent&)
{
    for (auto* knob : knobs)
        if (knob->typeInBalloon != nullptr)
            knob->typeInBalloon->startTimer (typeInCloseMilliseconds);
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

    // The load comes first, since the sync reads the parameters. The layout is forced because a
    // preset with the same sphere count would otherwise skip it and keep the old colours until a
    // later refresh.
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
    for (auto* knob : knobs)
    {
        if (knob->lockable)
        {
            knob->locked = shouldBeLocked;
            knob->randomLocked = shouldBeLocked;
        }

        knob->lockIcon.setVisible (shouldBeLocked && knob->lockable);

        // Knobs that are not lockable get here too: such a knob shows no icon and its locked flag
        // stays as it was, yet the randomizer skips it.
        if (knob->randomLockable)
            knob->randomLocked = shouldBeLocked;
    }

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
    juce::StringArray names;

    for (auto* knob : knobs)
        if (knob->parameter != nullptr && knob->locked)
            names.add (knob->parameter->getName (nameCharactersLimit));

    for (auto* button : parameterButtons)
        if (button->parameter != nullptr && button->locked)
            names.add (button->parameter->getName (nameCharactersLimit));

    processor->setParameterLocks (names, names.joinIntoString ("|"));
}

void ZerfalSpheresPluginWindow::randomizeControls()
{
    processor->suspendProcessing (true);

    for (auto* knob : knobs)
    {
        // A skipped knob draws no random numbers.
        if (knob->randomLocked)
            continue;

        const auto step = std::floor (std::min (random.nextFloat(), 0.9999999f) * 100.0f) / 100.0f;
        auto value = step;

        if (knob == &filterOutputKnob || knob == &delayOutputKnob)
            value = random.nextBool() ? 0.5f - outputRandomSpan * step : 0.5f + outputRandomSpan * step;

        // The knob first takes what the parameter holds now, so a change the
        // refresh has not shown yet cannot hide this one; the notification is
        // synchronous, as a refresh tick queued before it would put the slider
        // back and the late notification would write the old value. The
        // parameter follows without a gesture.
        knob->syncFromParameter();
        knob->setValue (value, juce::sendNotificationSync);

        if (! knob->showNameWhenIdle)
            knob->updateValueText();
    }

    layoutSpheres (true);
    processor->suspendProcessing (false);
}
