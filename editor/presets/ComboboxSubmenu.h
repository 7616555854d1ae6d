#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/settings/SettingsStore.h"

#include <filesystem>

namespace wendle
{
/** The preset selector: a box showing the current preset's name whose
        click opens a menu of every preset file under the presets folder, one
        submenu per folder, ending with "Open presets folder".

        The box only selects and shows presets. A menu choice, selectNext and
        selectPrevious send a change message (the window then loads
        getCurrentFile()); selectPreset and refresh never do. Preset items
        carry the ids 1, 2, ... depth-first: a folder's subfolders before its
        own files, the root's own files after all folders.

        The tree is scanned when the menu is first needed, on refresh, after a
        save, and whenever a choice or a step finds that it changed: each of
        those first compares the modification times of the folders it
        scanned (one look per folder, no listing), and checks that the file
        it is about to select is still there. A scan lists at most
        maximumPresetItems presets, so no preset id reaches the folder
        item's. Names are shown readable whatever bytes they are made of. */
class ComboboxSubmenu : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public juce::Timer
{
public:
    /** Id of the last item, "Open presets folder". Preset ids stay below it. */
    static constexpr int OpenPresetsFolderItemId = 99999;
    /** The most preset items a scan lists: the ids 1 to this. */
    static constexpr int maximumPresetItems = OpenPresetsFolderItemId - 1;
    /** The end of every preset file's name. */
    static constexpr auto presetExtension = ".vsp";
    /** Follows a preset's name in the label when it is no longer there. */
    static constexpr auto missingNote = " (not found)";

    /** The name shown for a preset path: the file name without its last
        extension (a name that is nothing but an extension stays whole). */
    static juce::String getItemText (const juce::String& path);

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
    void selectPreset (const juce::String& path, bool rescanFirst);

    /** Selects a preset item and sends the change message; the
            "Open presets folder" id reveals the folder instead. A preset
            that is no longer there is not selected: the label says so, and
            nothing is loaded. */
    void selectItemById (int itemId);

    /** Step to the next or previous preset item, wrapping, and send the
            change message; over the tree as it is now when it changed. */
    void selectNext();
    void selectPrevious();

    /** The selected preset's full path, or an empty string. */
    juce::String getCurrentFile() const;

    /** The label and the menu take this look-and-feel. */
    void setMenuLookAndFeel (juce::LookAndFeel* newLookAndFeel);

    /** Sorts file names, naturally and ignoring case. */
    struct compareFileNames
    {
        int compareElements (const juce::String& first, const juce::String& second) const;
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
    /** One scanned folder: its submenus and the ids of its own presets. */
    struct ScannedFolder
    {
        juce::String text;
        std::vector<ScannedFolder> folders;
        int firstItemId = 1;
        int numItems = 0;
    };

    /** A folder scanned last time, with its modification time then. */
    struct WatchedFolder
    {
        std::filesystem::path path;
        std::filesystem::file_time_type modified;
    };

    /** Scans the tree and rebuilds the menu; a selected preset stays selected by its path. */
    void rescan();
    void scanTree();
    void scanFolder (ScannedFolder& folder, const std::filesystem::path& path, std::vector<std::filesystem::path>& foldersOnWalk);
    void watch (const std::filesystem::path& path);
    /** True when no folder scanned last time has changed since. */
    bool isScanCurrent() const;
    void buildMenu();
    void addToMenu (juce::PopupMenu& targetMenu, const ScannedFolder& folder) const;

    /** Selects the item as selectItemById does; scanChecked: the tree was just looked at. */
    void chooseItem (int itemId, bool scanChecked);
    /** The id a step lands on from the current selection: +1 for next, -1 for previous. */
    int getStepTarget (int direction) const;
    void step (int direction);
    void showMissing (const juce::String& path);

    juce::File getRoot() const;
    /** shownPaths: the list as it was when the menu opened. */
    static void menuChosen (int result, ComboboxSubmenu* box, juce::StringArray shownPaths);

    std::vector<ScannedFolder> scannedRoots;
    juce::StringArray presetTexts;
    std::vector<WatchedFolder> watchedFolders;
    /** A folder changed so close to the scan that the scan may have missed it. */
    bool scanUnsettled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
};
} // namespace wendle
