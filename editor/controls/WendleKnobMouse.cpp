// The knob's mouse handling. Presses and drags decide on JUCE's current
// modifier state rather than the event's; the Slider gets the events it
// turns into drags, and the displays follow each step.

#include "editor/controls/WendleKnob.h"

#include "editor/controls/ControlMenu.h"
#include "editor/controls/KnobTypeInBalloon.h"
#include "editor/controls/KnobValueBalloon.h"
#include "editor/controls/KnobValuePopup.h"

#include <cmath>

namespace wendle
{
namespace
{
    constexpr const char* knobNameMessage = "WendleKnobName";

    constexpr int labelEnterMilliseconds = 200;
    constexpr int labelExitMilliseconds = 450;
    constexpr int displayHideMilliseconds = 500;
    constexpr int balloonTouchHideMilliseconds = 600;
    constexpr int typeInHideOnPressMilliseconds = 150;
    constexpr int typeInHideOnBalloonPressMilliseconds = 250;
    constexpr int typeInHideOnWheelMilliseconds = 150;
    constexpr int typeInHideOnDragMilliseconds = 150;
} // namespace

void WendleKnob::mouseEnter (const juce::MouseEvent&)
{
    if (displayStyle == labelStyle)
        startTimer (labelTimer, labelEnterMilliseconds);

    sendActionMessage (knobNameMessage);
}

void WendleKnob::mouseExit (const juce::MouseEvent&)
{
    if (displayStyle == popupStyle && valuePopup != nullptr)
        valuePopup->startTimer (displayHideMilliseconds);
    else if (displayStyle == balloonStyle && valueBalloon != nullptr)
        valueBalloon->startTimer (displayHideMilliseconds);
    else if (displayStyle == labelStyle && ! nameLabel.isBeingEdited())
        startTimer (labelTimer, labelExitMilliseconds);
}

void WendleKnob::mouseDown (const juce::MouseEvent& event)
{
    isDragging = true;
    endSliderPress (event);

    auto mods = juce::ModifierKeys::getCurrentModifiers();

    if (leftHandedMouse)
        mods = swapMouseButtons (mods);

    // Alt: back to the default, inside one drag start/end pair; no drag.
    if (mods.isAltDown())
    {
        if (isEnabled())
            juce::Slider::mouseDoubleClick (event);

        return;
    }

    if (mods.isShiftDown() && editValueEnabled)
    {
        openTypeInBalloon();
        return;
    }

    if (mods.isRightButtonDown())
    {
        if (! offersContextMenu())
            return;

        showContextMenu();
        showControlMenu (contextMenu, *this, menuOnGrandparent, makeContextMenuCallback());
        return;
    }

    startTypeInHideTimer (typeInHideOnPressMilliseconds);

    if (displayStyle == popupStyle && valuePopup == nullptr)
        createValuePopup();

    if (displayStyle == balloonStyle)
    {
        startTypeInHideTimer (typeInHideOnBalloonPressMilliseconds);
        showValue();
    }

    // The event keeps its own buttons: with the left-handed swap the Slider
    // sees the physical right button, which it drags with like any other.
    sliderOwnsPress = true;
    juce::Slider::mouseDown (event);
}

void WendleKnob::mouseDrag (const juce::MouseEvent& event)
{
    isDragging = true;
    const auto mods = juce::ModifierKeys::getCurrentModifiers();

    // Only a press the Slider started may turn the knob: after an alt-click,
    // a shift-click or a menu press the Slider still holds the last drag's
    // start and would jump from there.
    if (isEnabled() && sliderOwnsPress)
        juce::Slider::mouseDrag (event);

    if (displayStyle == labelStyle)
    {
        updateValueText();
    }
    else if (displayStyle == popupStyle)
    {
        showValue();
    }
    else if (displayStyle == balloonStyle && ! mods.isShiftDown())
    {
        startTypeInHideTimer (typeInHideOnDragMilliseconds);
        showValue();
    }

    // Only a drag that moved: JUCE also sends a drag without movement after
    // a press, which would close a type-in balloon the press just opened.
    if (editValueEnabled && typeInBalloon != nullptr && event.getDistanceFromDragStart() > 0)
        typeInBalloon->fadeOut();
}

void WendleKnob::mouseUp (const juce::MouseEvent& event)
{
    isDragging = false;
    sliderOwnsPress = false;

    if (displayStyle == popupStyle && valuePopup != nullptr)
        valuePopup->startTimer (displayHideMilliseconds);
    else if (displayStyle == balloonStyle && valueBalloon != nullptr)
        valueBalloon->startTimer (displayHideMilliseconds);

    juce::Slider::mouseUp (event);
}

void WendleKnob::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.eventComponent == this && isEnabled())
    {
        // The reset is a drag start and end of its own: a drag the second
        // press started ends first, so the two never nest.
        endSliderPress (event);
        juce::Slider::mouseDoubleClick (event);
    }

    if (displayStyle == balloonStyle && valueBalloon != nullptr)
    {
        refreshValueBalloon();
        valueBalloon->startTimer (balloonTouchHideMilliseconds);
    }
}

void WendleKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (displayStyle == labelStyle)
        updateValueText();

    if (parameter != nullptr && parameter->isDiscrete() && parameter->getNumSteps() > 1)
    {
        // One step per notch across the parameter's own steps, wrapping
        // round at both ends; no drag start or end.
        const auto step = 1.0 / (parameter->getNumSteps() - 1);
        auto delta = wheel.deltaY > 0.0f ? step : -step;

        if (wheel.isReversed)
            delta = -delta;

        auto newValue = std::round ((getValue() + delta) / step) * step;

        if (newValue > getMaximum())
            newValue = getMinimum();
        else if (newValue < getMinimum())
            newValue = getMaximum();

        setValue (newValue, juce::sendNotificationSync);

        if (! showNameWhenIdle)
            updateValueText();
    }
    else if (! sliderOwnsPress)
    {
        // Each step is a drag start and end of its own, which must not
        // nest inside the drag of a press still held.
        juce::Slider::mouseWheelMove (event, wheel);
    }

    if (displayStyle == popupStyle)
    {
        if (valuePopup == nullptr)
        {
            createValuePopup();
        }
        else
        {
            showValue();
            valuePopup->startTimer (displayHideMilliseconds);
        }
    }
    else if (displayStyle == balloonStyle)
    {
        startTypeInHideTimer (typeInHideOnWheelMilliseconds);

        // A first balloon gets no hide timer: it goes with the next exit or release.
        const auto existed = valueBalloon != nullptr;
        showValue();

        if (existed)
            valueBalloon->startTimer (balloonTouchHideMilliseconds);
    }
}

void WendleKnob::endSliderPress (const juce::MouseEvent& event)
{
    if (! sliderOwnsPress)
        return;

    sliderOwnsPress = false;
    juce::Slider::mouseUp (event);
}

bool WendleKnob::offersContextMenu() const
{
    return editValueEnabled || lockable || randomLockable || midiLearnEnabled;
}
} // namespace wendle
