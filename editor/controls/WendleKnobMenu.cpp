// The knob's context menu and its lock rule.

#include "editor/controls/WendleKnob.h"

#include "editor/controls/ControlMenu.h"

namespace wendle
{
// Builds the menu from the knob's current flags and MIDI learn state, so it has to run again
// before each opening. The member is cleared first, or items from the last opening would pile up.
void WendleKnob::showContextMenu()
{
    contextMenu.clear();

    if (editValueEnabled)
    {
        contextMenu.addItem (ControlMenuItem::EditValue, juce::translate ("Edit Value"), true, false);

        // The separator goes in only when another section follows.
        if (midiLearnEnabled || lockable)
            contextMenu.addSeparator();
    }

    if (midiLearnEnabled)
    {
        juce::PopupMenu learnMenu;

        if (midiLearnState == 0)
        {
            learnMenu.addItem (ControlMenuItem::Learn, juce::translate ("Learn..."), true, false);
        }
        else if (midiLearnState == 1)
        {
            // Disabled, so it serves as a status line; the item below it is the one that can be
            // chosen.
            learnMenu.addItem (ControlMenuItem::Learn, juce::translate ("Learning..."), false, false);
            learnMenu.addItem (ControlMenuItem::StopLearning, juce::translate ("Stop Learning"), true, false);
        }
        else if (midiLearnState == 2)
        {
            // With midiLearnCC at 74 the untranslated text reads "Remove CC(74)".
            learnMenu.addItem (ControlMenuItem::RemoveLearnedController,
                               juce::translate ("Remove CC") + "(" + juce::String (midiLearnCC) + ")",
                               true,
                               false);
        }

        contextMenu.addSubMenu (juce::translate ("MIDI Learn"), learnMenu, true);
        contextMenu.addSeparator();
    }

    if (lockable)
    {
        juce::PopupMenu lockMenu;
        addLockItems (lockMenu, locked, findColour (juce::Label::textColourId));
        contextMenu.addSubMenu (juce::translate ("Parameter Lock"), lockMenu, true);
    }
}

juce::ModalComponentManager::Callback* WendleKnob::makeContextMenuCallback()
{
    // JUCE tracks the knob weakly here and passes null if it was deleted while the menu was open.
    return juce::ModalCallbackFunction::forComponent (contextMenuCallback, this);
}

void WendleKnob::contextMenuCallback (int result, WendleKnob* knob)
{
    // JUCE reports 0 when the menu is dismissed without a choice.
    if (result != 0 && knob != nullptr)
        knob->onContextMenuResult (result);
}

void WendleKnob::onContextMenuResult (int result)
{
    // Lock results are tried first; one handled there never reaches the switch.
    if (applyLockMenuResult (result, *this, [this] (bool shouldBeLocked)
                             { setLocked (shouldBeLocked); }))
        return;

    switch (result)
    {
        case ControlMenuItem::Learn:
            // The state changes before the message goes out, because action messages arrive
            // asynchronously and a listener may read it then.
            midiLearnState = 1;
            sendActionMessage (ControlMessage::midiLearning);
            break;

        case ControlMenuItem::StopLearning:
            midiLearnState = 0;
            sendActionMessage (ControlMessage::midiLearnCancel);
            break;

        case ControlMenuItem::RemoveLearnedController:
            midiLearnState = 0;
            // midiLearnCC keeps its old number; the menu shows it only in state 2.
            midiLearnRemoved = true;
            sendActionMessage (ControlMessage::removeMidiLearned);
            break;

        case ControlMenuItem::EditValue:
            openTypeInBalloon();
            break;

        default:
            break;
    }
}

void WendleKnob::setLocked (bool shouldBeLocked)
{
    if (lockable)
    {
        locked = shouldBeLocked;
        randomLocked = shouldBeLocked;
        lockIcon.setVisible (shouldBeLocked && isVisible());
    }
    else
    {
        lockIcon.setVisible (false);
    }

    // Outside the branch above so that a knob that is only random-lockable follows too: setLocked
    // (true) then sets randomLocked but leaves locked alone and the padlock hidden.
    if (randomLockable)
        randomLocked = shouldBeLocked;
}
} // namespace wendle
