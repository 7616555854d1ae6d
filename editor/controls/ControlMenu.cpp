/*
 * Shared helpers for a control's context menu and its lock state. A control fills a menu with
 * addLockItems, opens it with showControlMenu, and the callback's result can go to
 * applyLockMenuResult, which changes the control or broadcasts a message. The item ids link the
 * first and last step, so both must use the same ones.
 */
#include "editor/controls/ControlMenu.h"

#include "ZerfalResources.h"
#include "editor/images/EmbeddedArt.h"

namespace wendle
{
std::unique_ptr<juce::Drawable> createPadlockIcon (bool closed, juce::Colour colour)
{
    return closed ? createRecolouredIcon (ZerfalResources::PadlockClosed_svg, ZerfalResources::PadlockClosed_svgSize, colour)
                  : createRecolouredIcon (ZerfalResources::PadlockOpen_svg, ZerfalResources::PadlockOpen_svgSize, colour);
}

// The icon shows the present state while the text names the action: a locked control gets a closed
// padlock beside "Unlock".
void addLockItems (juce::PopupMenu& menu, bool locked, juce::Colour iconColour)
{
    if (locked)
        menu.addItem (ControlMenuItem::Unlock, juce::translate ("Unlock"), true, false, createPadlockIcon (true, iconColour));
    else
        menu.addItem (ControlMenuItem::Lock, juce::translate ("Lock"), true, false, createPadlockIcon (false, iconColour));

    menu.addSeparator();
    menu.addItem (ControlMenuItem::LockAll, juce::translate ("Lock All"), true, false);
    menu.addItem (ControlMenuItem::UnlockAll, juce::translate ("Unlock All"), true, false);
}

juce::ModifierKeys swapMouseButtons (juce::ModifierKeys mods)
{
    using MK = juce::ModifierKeys;

    // The right button is tested first, so with both down only the left remains. Without a right
    // button the result always has the right flag, even if no button was down.
    if (mods.isRightButtonDown())
        return mods.withoutFlags (MK::rightButtonModifier).withFlags (MK::leftButtonModifier);

    return mods.withoutFlags (MK::leftButtonModifier).withFlags (MK::rightButtonModifier);
}

void showControlMenu (juce::PopupMenu& menu,
                      juce::Component& control,
                      bool targetGrandparent,
                      juce::ModalComponentManager::Callback* callback)
{
    constexpr int menuItemHeight = 24;
    juce::Component* target = &control;

    // Falls back to the control itself if either ancestor is missing.
    if (targetGrandparent)
        if (auto* parent = control.getParentComponent())
            if (auto* grandparent = parent->getParentComponent())
                target = grandparent;

    // Returns at once, and the choice arrives later through the callback, which the menu system
    // then owns and deletes. The mouse position is set after the target component because both set
    // the target area and the later call wins, so the menu opens at the pointer.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (target)
                            .withMousePosition()
                            .withStandardItemHeight (menuItemHeight),
                        callback);
}

bool applyLockMenuResult (int result, juce::ActionBroadcaster& control, const std::function<void (bool)>& setLocked)
{
    switch (result)
    {
        case ControlMenuItem::Lock:
        case ControlMenuItem::Unlock:
            // The new state is applied before the message is sent, so receivers find it in place.
            setLocked (result == ControlMenuItem::Lock);
            control.sendActionMessage (ControlMessage::lockParameterUpdate);
            return true;

        // The two "all" commands only broadcast; this control's own setLocked is not called here.
        case ControlMenuItem::LockAll:
            control.sendActionMessage (ControlMessage::lockParameterAll);
            return true;

        case ControlMenuItem::UnlockAll:
            control.sendActionMessage (ControlMessage::unlockParameterAll);
            return true;

        default:
            // Covers a menu closed without a choice, which gives 0, and leaves other ids for the
            // caller to handle.
            return false;
    }
}

juce::Image loadLockIndicatorImage()
{
    // Decoded once and shared by every lockable control.
    return juce::ImageCache::getFromMemory (ZerfalResources::lock_indicator_png, ZerfalResources::lock_indicator_pngSize);
}

void prepareLockIcon (juce::ImageComponent& icon, const juce::Image& picture)
{
    icon.setImage (picture, juce::RectanglePlacement::centred);
    // Keeps the icon from taking clicks meant for the control beneath it.
    icon.setInterceptsMouseClicks (false, false);
}
} // namespace wendle
