#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/settings/SettingsStore.h"

namespace wendle
{
/** The preset selector: a box showing the current preset's name whose
        click opens a menu of every preset file under the presets folder, one
        submenu per folder, ending with "Open presets folder".

        The box only selects and shows presets. A menu choice, selectNext and
        selectPrevious send a change message (the window then loads
        getCurrentFile()); selectPreset and refresh never do. Preset items
        carry the ids 1, 2, ... depth-first: a folder's subfolders before its
        own files, the root's own files after all folders. */
class ComboboxSubmenu : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public juce::Timer
{
public:
    /** Id of the last item, "Open presets folder". Preset ids stay below it. */
    static constexpr int OpenPresetsFolderItemId = 99999;

    ComboboxSubmenu();
    ~ComboboxSubmenu() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void timerCallback() override;

    /** Rebuilds the menu now, or, when deferred, selects nothing and
            rebuilds one second after the last deferred request. */
    void refresh (bool deferred);

    /** Shows a preset by its path without a change message, rebuilding the
            menu first when asked to or when it was never built. "Init" selects
            item 1; a path that is not in the menu shows its name with nothing
            selected. */
    void selectPreset (const juce::String& path, bool rescan);

    /** Selects a preset item and sends the change message; the
            "Open presets folder" id reveals the folder instead. */
    void selectItemById (int itemId);

    /** Step to the next or previous preset item, wrapping, and send the change message. */
    void selectNext();
    void selectPrevious();

    /** The selected preset's full path, or an empty string. */
    juce::String getCurrentFile() const;

    /** The label and the menu take this look-and-feel. */
    void setMenuLookAndFeel (juce::LookAndFeel* newLookAndFeel);

    /** Sorts paths by their file names, naturally and ignoring case. */
    struct compareFileNames
    {
        int compareElements (const juce::File& first, const juce::File& second) const;
    };

    /** When set, a click calls it instead of opening the menu. */
    std::function<void (const juce::MouseEvent&)> clickHandler;
    bool menuBuilt = false;
    juce::Label label;
    juce::PopupMenu menu;
    /** The path of preset item k at index k - 1. */
    juce::StringArray presetPaths;
    /** Replaces the presets folder when not empty. */
    juce::String rootFolder;
    /** Folder names left out of the menu (exact comparison). */
    juce::StringArray excludedFolderNames;
    /** Leaves out folders without a preset file of their own. */
    bool hideFoldersWithoutPresets = false;
    /** Scanned one after the other instead of the single root when not empty. */
    juce::StringArray rootFolders;
    juce::int32 nextItemId = 1;
    /** 0 or less, or nextItemId or more: nothing selected. */
    juce::int32 selectedItemId = -1;
    SettingsStore settings;

    /** Shows the folder in the file manager; replaceable so that tests open nothing. */
    std::function<void (const juce::File&)> revealFolder = [] (const juce::File& folder)
    { folder.revealToUser(); };

private:
    void buildMenu();
    /** foldersOnWalk: the resolved paths of the folders from the root down to folderPath. */
    void addFolderSubmenus (juce::PopupMenu& parentMenu, const juce::String& folderPath, juce::StringArray& foldersOnWalk);
    void addPresetItems (juce::PopupMenu& targetMenu, const juce::File& folder);
    juce::File getRoot() const;
    /** shownPaths: the list as it was when the menu opened. */
    static void menuChosen (int result, ComboboxSubmenu* box, juce::StringArray shownPaths);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
};
} // namespace wendle
