#include "editor/controls/ControlMenu.h"

#include "ZerfalResources.h"

namespace wendle
{
std::unique_ptr<juce::Drawable> createPadlockIcon (bool closed, juce::Colour colour)
{
    auto icon = closed ? juce::Drawable::createFromImageData (ZerfalResources::PadlockClosed_svg, ZerfalResources::PadlockClosed_svgSize)
                       : juce::Drawable::createFromImageData (ZerfalResources::PadlockOpen_svg, ZerfalResources::PadlockOpen_svgSize);

    if (icon != nullptr)
        icon->replaceColour (juce::Colours::black, colour);

    return icon;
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
    return juce::ImageFileFormat::loadFrom (ZerfalResources::lock_indicator_png, (size_t) ZerfalResources::lock_indicator_pngSize);
}
} // namespace wendle
