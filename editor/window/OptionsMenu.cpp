// The options menu of the gear button: buffer clearing, clipper, clipboard,
// the maker-wide switches, image adjustment, window size, web page and about.

#include "editor/window/ZerfalSpheresPluginWindow.h"

#include "ZerfalResources.h"
#include "editor/WebPage.h"
#include "editor/ZerfalSpheresEditor.h"
#include "editor/images/EmbeddedArt.h"
#include "editor/look/WendleLookAndFeel.h"
#include "engine/processor/ZerfalSpheresProcessor.h"

namespace
{
// One row of the adjustment submenus. The value is both what a choice writes and what the tick is
// compared with, so a field holding 0.1f ticks "+10%" while 0.12f ticks no row.
struct ImageAdjustment
{
    const char* label;
    float value;
};

// Both the brightness and the contrast submenu.
constexpr ImageAdjustment imageAdjustments[] = {
    { "-30%", -0.3f },
    { "-25%", -0.25f },
    { "-20%", -0.2f },
    { "-15%", -0.15f },
    { "-10%", -0.1f },
    { "-5%", -0.05f },
    { "0%", 0.0f },
    { "+5%", 0.05f },
    { "+10%", 0.1f },
    { "+15%", 0.15f },
    { "+20%", 0.2f },
    { "+25%", 0.25f },
    { "+30%", 0.3f },
};

// One window size. The scale is applied when the row is chosen, while isTicked judges the current
// scale by range: a window at 0.9 ticks "Small", yet choosing "Small" sets 0.75. The ranges must
// not overlap, or two rows would be ticked; a scale below 0.5 or above 2.0 ticks none.
struct WindowSizeChoice
{
    const char* label;
    double scale;
    bool (*isTicked) (double currentScale);
};

// A scale left between presets by a corner drag ticks the nearest range.
const WindowSizeChoice windowSizeChoices[] = {
    { "Small", 0.75, [] (double s)
      { return s >= 0.5 && s < 0.99; } },
    { "Standard", 1.0, [] (double s)
      { return s >= 0.99 && s <= 1.01; } },
    { "Big", 1.25, [] (double s)
      { return s > 1.01 && s <= 2.0; } },
};

constexpr auto productWebPage = "https://www.veltrasond.com/zerfal-spheres";

/** "Off", then two choices that exclude each other, over two option flags. */
void addExclusiveChoices (juce::PopupMenu& menu,
                          std::atomic<bool>& first,
                          const char* firstLabel,
                          std::atomic<bool>& second,
                          const char* secondLabel,
                          const std::function<void()>& save)
{
    // Makes the action for one pair of flag states. The flags are held by reference and so must
    // outlive the menu; the save function is copied, because the action runs after this function
    // has returned.
    const auto choose = [&first, &second, save] (bool firstOn, bool secondOn)
    {
        return [&first, &second, save, firstOn, secondOn]
        {
            first = firstOn;
            second = secondOn;
            // Called after both flags are set, so the pair is saved together: going from the first
            // choice to the second stores off and on in a single save.
            save();
        };
    };

    menu.addItem ("Off", true, ! first && ! second, choose (false, false));
    menu.addItem (firstLabel, true, first, choose (true, false));
    menu.addItem (secondLabel, true, second, choose (false, true));
}

/** Reloads the shared file first, so only this one option changes whatever
    another instance wrote since, then saves it at once. */
void writeSharedFlag (SettingsStore& settings, const char* key, bool on)
{
    settings.loadShared();
    settings.setSharedInt (key, on ? 1 : 0);
    settings.saveShared();
}
} // namespace

// Refills the menu from the current state. Ticks are worked out here and do not follow later
// changes, whereas the actions run when an item is picked, so the processor and this window must
// still exist then.
void ZerfalSpheresPluginWindow::buildOptionsMenu()
{
    optionsMenu.clear();

    // Capturing this reference in the actions refers to the processor itself, not to a local, so
    // it stays valid after this function returns.
    auto& owner = *processor;
    using Option = ZerfalSpheresProcessor::ProductOption;

    // What a choice sets is written by its save even where it held that value
    // already: another instance may have saved another one since.
    const auto saveSetting = [&owner] (std::initializer_list<Option> options)
    {
        // The options are copied into a vector because the array behind an initializer list is
        // gone once the calling expression ends, long before the action runs.
        return std::function<void()> ([&owner, set = std::vector<Option> (options)]
                                      {
                                          for (const auto option : set)
                                              owner.markOptionChanged (option);

                                          owner.saveGlobalSettings(); });
    };

    auto gearIcon = createRecolouredIcon (ZerfalResources::Gears_svg, ZerfalResources::Gears_svgSize, juce::Colour (wendle::colours::darkText));

    juce::PopupMenu clearBufferMenu;
    addExclusiveChoices (clearBufferMenu,
                         owner.clearStart,
                         "Host Playback",
                         owner.clearReset,
                         "Host Reset",
                         saveSetting ({ Option::clearStart, Option::clearReset }));
    clearBufferMenu.addSeparator();
    // Independent of the two exclusive choices above: it can be on together with either. The
    // action flips whatever the flag holds at the click, not the state ticked when the menu was
    // built.
    clearBufferMenu.addItem ("Bypass Button", true, owner.clearBypass, [&owner, save = saveSetting ({ Option::clearBypass })]
                             {
                                 owner.clearBypass = ! owner.clearBypass;
                                 save(); });

    juce::PopupMenu clipMenu;
    addExclusiveChoices (clipMenu, owner.softClip, "Soft Clip", owner.hardClip, "Hard Clip", saveSetting ({ Option::softClip, Option::hardClip }));

    juce::PopupMenu globalSettingsMenu;
    // A submenu is passed by value, so it has to be filled before it is added; items put into it
    // afterwards would not appear.
    globalSettingsMenu.addSubMenu ("Clear Buffer", clearBufferMenu);
    globalSettingsMenu.addSubMenu ("Clip", clipMenu);

    optionsMenu.addSubMenu ("Global Settings", globalSettingsMenu, true, std::move (gearIcon));
    optionsMenu.addSeparator();

    juce::PopupMenu clipboardMenu;
    clipboardMenu.addItem ("Copy to Clipboard", [&owner]
                           { owner.copySettingsToClipboard(); });
    clipboardMenu.addItem ("Paste from Clipboard", [&owner]
                           { owner.pasteSettingsFromClipboard(); });
    optionsMenu.addSubMenu ("Copy/Paste Preset", clipboardMenu);
    optionsMenu.addSeparator();

    // The tick is what the file says now; the action writes its opposite,
    // whatever another instance wrote while the menu was open.
    windowSettings.loadShared();
    // With no stored entry the switch counts as on, the same default showNotifications() uses.
    const auto notificationsOn = windowSettings.getSharedBool (SharedSettingsKeys::notifications, true);
    optionsMenu.addItem ("Notifications", true, notificationsOn, [this, notificationsOn]
                         { writeSharedFlag (windowSettings, SharedSettingsKeys::notifications, ! notificationsOn); });

    optionsMenu.addItem ("Swap Mouse Buttons", true, owner.leftHandedMouse, [this]
                         { toggleLeftHandedMouse(); });
    optionsMenu.addSeparator();

    // Another instance may have switched it since this editor opened.
    owner.accelerateGui = windowSettings.getSharedBool (SharedSettingsKeys::accelerateGui, false);
    optionsMenu.addItem ("OpenGL Rendering", true, owner.accelerateGui, [this]
                         { toggleAcceleratedDrawing(); });

    // Builds the brightness or the contrast submenu from the same table; the pointer to member
    // picks the field that is ticked and written. The actions copy the pointer, the row's value
    // and the save function, since the locals here end with the call.
    const auto makeAdjustmentMenu = [this, &saveSetting] (float WendleProcessor::*field, Option option)
    {
        const auto save = saveSetting ({ option });
        juce::PopupMenu menu;

        // An exact float comparison is enough for a value set from this table, as the same
        // constant comes back: -0.05f matches its own row and no neighbour.
        for (const auto& row : imageAdjustments)
            menu.addItem (row.label, true, processor->*field == row.value, [this, save, field, value = row.value]
                          {
                              processor->*field = value;
                              save();
                              applyImageSettings(); });

        return menu;
    };

    juce::PopupMenu imageMenu;
    imageMenu.addSubMenu ("Brightness", makeAdjustmentMenu (&WendleProcessor::brightness, Option::brightness));
    imageMenu.addSubMenu ("Contrast", makeAdjustmentMenu (&WendleProcessor::contrast, Option::contrast));
    imageMenu.addSeparator();
    // Both options are named in one save, so both zeros are written even if just one of them had
    // been changed. The next build then ticks "0%" in both submenus.
    imageMenu.addItem ("Reset", [this, save = saveSetting ({ Option::brightness, Option::contrast })]
                       {
                           processor->brightness = 0.0f;
                           processor->contrast = 0.0f;
                           save();
                           applyImageSettings(); });
    optionsMenu.addSubMenu ("Image Adjustments", imageMenu);

    juce::PopupMenu windowSizeMenu;

    const auto saveWindowSize = saveSetting ({ Option::windowSize });

    // The tick uses the scale at build time; the action carries its own copies of the row's scale
    // and the save function.
    for (const auto& choice : windowSizeChoices)
        windowSizeMenu.addItem (choice.label, true, choice.isTicked (owner.windowSize), [this, save = saveWindowSize, scale = choice.scale]
                                {
                                    processor->windowSize = scale;
                                    // The top left corner stays put. The size is computed from the
                                    // design size rather than the present one, so choosing "Big"
                                    // twice gives the same window, and the casts drop any fraction
                                    // of a pixel.
                                    editor->setBounds (editor->getX(),
                                                       editor->getY(),
                                                       (int) (scale * ZerfalSpheresEditor::designWidth),
                                                       (int) (scale * ZerfalSpheresEditor::designHeight));
                                    save(); });

    optionsMenu.addSubMenu ("Window Size", windowSizeMenu);
    optionsMenu.addSeparator();

    optionsMenu.addItem ("Visit Website", []
                         { openWebPage (juce::URL (productWebPage)); });
    optionsMenu.addItem ("About", [this]
                         { aboutWindow.show(); });
}

// Builds afresh before each showing, so ticks and captured values match the present settings. The
// call returns at once; the chosen action runs later on the message thread.
void ZerfalSpheresPluginWindow::showOptionsMenu()
{
    buildOptionsMenu();
    optionsMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton));
}

// Flips the processor's flag, stores it in the shared settings, then hands the new value to the
// knobs and switches. They keep their own copies, so a control left out of these loops would go on
// using the old button order.
void ZerfalSpheresPluginWindow::toggleLeftHandedMouse()
{
    processor->leftHandedMouse = ! processor->leftHandedMouse;
    const auto leftHanded = processor->leftHandedMouse;
    writeSharedFlag (windowSettings, SharedSettingsKeys::leftHandedMouse, leftHanded);

    // The controls read it at their next mouse press.
    for (auto* knob : knobs)
        knob->leftHandedMouse = leftHanded;

    for (auto* button : parameterButtons)
        button->leftHandedMouse = leftHanded;
}

// Flips the flag from the state buildOptionsMenu() has just read from the shared file, and stores
// the result before the rendering changes.
void ZerfalSpheresPluginWindow::toggleAcceleratedDrawing()
{
    processor->accelerateGui = ! processor->accelerateGui;
    const auto accelerate = processor->accelerateGui;
    writeSharedFlag (windowSettings, SharedSettingsKeys::accelerateGui, accelerate);

    // Attaching to the top-level component puts everything inside that component under OpenGL, not
    // just this window. A component without a parent is its own top level, so the pointer is never
    // null.
    if (accelerate)
        openGLContext.attachTo (*getTopLevelComponent());
    else
        openGLContext.detach();
}
