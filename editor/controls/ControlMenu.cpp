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

juce::Image loadLockIndicatorImage()
{
    // Decoded once and shared by every lockable control.
    return juce::ImageCache::getFromMemory (ZerfalResources::lock_indicator_png, ZerfalResources::lock_indicator_pngSize);
}
} // namespace wendle
