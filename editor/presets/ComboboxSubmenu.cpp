/*
 * Keeps a popup menu and a flat list of preset paths in step, so that an item id leads straight to
 * a file. buildMenu refills both by walking the root folders, and the two add functions hand out
 * the ids on the way. User choices and steps meet in selectItemById, which turns the id into a
 * path, has selectPreset rescan and update the label, and then broadcasts the change. A rescan may
 * renumber the items, so it is the path and not the id that is carried across a rebuild.
 */
#include "editor/presets/ComboboxSubmenu.h"

#include "editor/look/WendleLookAndFeel.h"

#include <filesystem>

namespace wendle
{
namespace
{
    constexpr auto presetPattern = "*.vsp";
    constexpr int deferredRefreshMilliseconds = 1000;
    constexpr int menuItemHeight = 24;
    constexpr int menuColumns = 2;
    const juce::Colour labelTextColour { colours::lightGrey };

    /** The file name without its last extension; a name that is nothing
            but an extension (".vsp") stays whole. */
    juce::String getItemText (const juce::String& path)
    {
        // With "/" as separator, "/p/Bass.vsp" has its last separator at 2 and its dot at 7, which
        // gives "Bass". In "/a.b/Lead" the dot at 2 lies before the separator at 4, so it belongs
        // to the folder and "Lead" is returned whole.
        const auto separator = path.lastIndexOfChar (juce::File::getSeparatorChar());
        const auto dot = path.lastIndexOfChar ('.');

        if (dot > separator + 1)
            return path.substring (separator + 1, dot);

        return path.substring (separator + 1);
    }

    juce::String getFolderText (const juce::String& path)
    {
        return path.substring (path.lastIndexOfChar (juce::File::getSeparatorChar()) + 1);
    }

    /** The folder's path with every link on it resolved, so that a folder
            reached twice is known as the same; the path as it is when that fails. */
    juce::String getCanonicalPath (const juce::File& folder)
    {
        // With an error_code, canonical reports a failed lookup here instead of throwing.
        std::error_code error;
        const auto canonical = std::filesystem::canonical (std::filesystem::u8path (folder.getFullPathName().toStdString()), error);

        if (error)
            return folder.getFullPathName();

        return juce::String (canonical.u8string());
    }

    juce::Array<juce::File> findSorted (const juce::File& folder, int whatToLookFor, const juce::String& pattern)
    {
        // Looks at direct children only: addFolderSubmenus does the recursion itself, as it has to
        // check each folder before entering it.
        auto found = folder.findChildFiles (whatToLookFor, false, pattern);
        ComboboxSubmenu::compareFileNames comparator;
        found.sort (comparator, false);
        return found;
    }
} // namespace

int ComboboxSubmenu::compareFileNames::compareElements (const juce::File& first, const juce::File& second) const
{
    return first.getFileName().compareNatural (second.getFileName(), false);
}

ComboboxSubmenu::ComboboxSubmenu()
{
    label.setFont (juce::Font (14.0f));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, labelTextColour);
    // The label covers the whole box, so it has to let clicks through to mouseDown.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // A PopupMenu is not a component and inherits no look-and-feel, so it is handed over here and
    // again in lookAndFeelChanged.
    menu.setLookAndFeel (&getLookAndFeel());
}

ComboboxSubmenu::~ComboboxSubmenu()
{
    label.setLookAndFeel (nullptr);
    menu.setLookAndFeel (nullptr);
}

// The menu callback gets its own copy of presetPaths, which records what each id meant when the
// menu opened. It receives a null box if this component is deleted before the menu closes.
void ComboboxSubmenu::mouseDown (const juce::MouseEvent& event)
{
    if (clickHandler)
    {
        clickHandler (event);
        return;
    }

    // A click never rescans: the menu is rebuilt on selections, saves and deletes.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withMinimumWidth (getWidth())
                            .withMaximumNumColumns (menuColumns)
                            .withStandardItemHeight (menuItemHeight),
                        juce::ModalCallbackFunction::forComponent (menuChosen, this, presetPaths));
}

// A result of 0 means the menu was dismissed. Example: A, B, C were shown and C was picked (3); if
// a rescan has since dropped A, C is found at index 1 and becomes id 2. If C itself is gone, -1 +
// 1 gives 0, and selectItemById then clears the label.
void ComboboxSubmenu::menuChosen (int result, ComboboxSubmenu* box, juce::StringArray shownPaths)
{
    if (result == 0 || box == nullptr)
        return;

    // A deferred rescan may have rebuilt the list while the menu was open: the
    // choice is the file that was shown, under its id in the list as it is now
    // (none when it is gone).
    if (result != OpenPresetsFolderItemId && shownPaths != box->presetPaths)
        result = box->presetPaths.indexOf (shownPaths[result - 1]) + 1;

    box->selectItemById (result);
}

void ComboboxSubmenu::lookAndFeelChanged()
{
    menu.setLookAndFeel (&getLookAndFeel());
}

void ComboboxSubmenu::resized()
{
    label.setBounds (getLocalBounds());
}

void ComboboxSubmenu::timerCallback()
{
    // A JUCE timer repeats until it is stopped, and one rebuild is enough.
    stopTimer();
    buildMenu();
}

void ComboboxSubmenu::refresh (bool deferred)
{
    if (! deferred)
    {
        buildMenu();
        return;
    }

    // The deleted file may still be listed until the rebuild: select nothing.
    selectedItemId = -1;
    // Starting a running timer restarts its countdown: requests at 0 s and 0.6 s lead to a single
    // rebuild at about 1.6 s.
    startTimer (deferredRefreshMilliseconds);
}

void ComboboxSubmenu::selectPreset (const juce::String& path, bool rescan)
{
    if (rescan || ! menuBuilt)
        buildMenu();

    if (path == "Init")
    {
        label.setText ("Init", juce::dontSendNotification);
        selectedItemId = 1;
        return;
    }

    auto nativePath = path;

    // The lookup below compares strings, and the listed paths use the native separator, so on
    // Windows a path with forward slashes would not be found.
    if (juce::File::getSeparatorChar() == '\\')
        nativePath = nativePath.replaceCharacter ('/', '\\');

    label.setText (getItemText (nativePath), juce::dontSendNotification);

    // An existing file that the scan did not list gives -1 + 1 = 0, which counts as nothing
    // selected.
    if (juce::File::isAbsolutePath (nativePath) && juce::File (nativePath).existsAsFile())
        selectedItemId = presetPaths.indexOf (nativePath) + 1;
}

void ComboboxSubmenu::selectItemById (int itemId)
{
    if (itemId == OpenPresetsFolderItemId)
    {
        if (revealFolder)
            revealFolder (getRoot());

        return;
    }

    // getCurrentFile resolves the id against the old list before selectPreset rescans; afterwards
    // the id is looked up again by path.
    selectedItemId = itemId;
    selectPreset (getCurrentFile(), true);
    sendChangeMessage();
}

void ComboboxSubmenu::selectNext()
{
    auto itemId = selectedItemId + 1;

    // nextItemId is one past the last id: with five presets it is 6, so the step from 5 wraps to
    // 1.
    if (itemId >= nextItemId)
        itemId = 1;

    selectItemById (itemId);
}

void ComboboxSubmenu::selectPrevious()
{
    auto itemId = selectedItemId - 1;

    // With five presets the step back from 1 gives 0 and wraps to 5; with nothing selected it
    // lands on 5 as well.
    if (itemId <= 0)
        itemId = nextItemId - 1;

    selectItemById (itemId);
}

juce::String ComboboxSubmenu::getCurrentFile() const
{
    // Checking both ends also rejects an id left beyond the end of a list that has become shorter.
    if (selectedItemId > 0 && selectedItemId < nextItemId)
        return presetPaths[selectedItemId - 1];

    return {};
}

void ComboboxSubmenu::setMenuLookAndFeel (juce::LookAndFeel* newLookAndFeel)
{
    label.setLookAndFeel (newLookAndFeel);
    menu.setLookAndFeel (newLookAndFeel);
}

juce::File ComboboxSubmenu::getRoot() const
{
    if (rootFolder.isNotEmpty())
        return juce::File (rootFolder);

    return settings.getPresetsFolder();
}

void ComboboxSubmenu::buildMenu()
{
    menu.clear();
    presetPaths.clear();
    // Reset once per build and not per root, so the ids run on from one root to the next and stay
    // unique in the menu.
    nextItemId = 1;

    juce::StringArray roots (rootFolders);

    if (roots.isEmpty())
        roots.add (getRoot().getFullPathName());

    for (const auto& root : roots)
    {
        // The walk starts with the root's own resolved path, so a link back to the root is skipped
        // too.
        juce::StringArray foldersOnWalk { getCanonicalPath (juce::File (root)) };
        addFolderSubmenus (menu, root, foldersOnWalk);
        addPresetItems (menu, juce::File (root));
    }

    menu.addSeparator();
    menu.addItem (OpenPresetsFolderItemId, juce::translate ("Open presets folder"), true, false);
    menuBuilt = true;
}

void ComboboxSubmenu::addFolderSubmenus (juce::PopupMenu& parentMenu,
                                         const juce::String& folderPath,
                                         juce::StringArray& foldersOnWalk)
{
    if (! juce::File::isAbsolutePath (folderPath))
        return;

    for (auto child : findSorted (juce::File (folderPath), juce::File::findDirectories, "*"))
    {
        const auto target = child.getLinkedTarget();

        // A linked folder is replaced by its target, so the exclusion check, the submenu title and
        // the preset paths all use the target's name and location.
        if (target != child && target.isDirectory())
            child = target;

        if (! child.isDirectory())
            continue;

        // A link back up the tree would be walked without end.
        const auto canonicalChild = getCanonicalPath (child);

        if (foldersOnWalk.contains (canonicalChild))
            continue;

        if (excludedFolderNames.contains (child.getFileName()))
            continue;

        // Only the folder's own files count: one whose presets all lie in subfolders is left out
        // together with those subfolders.
        if (hideFoldersWithoutPresets && child.findChildFiles (juce::File::findFiles, false, presetPattern).isEmpty())
            continue;

        juce::PopupMenu submenu;
        // Added before the descent and removed after it, so the list holds just the ancestors: a
        // loop is cut, while a folder linked from two places still appears in both.
        foldersOnWalk.add (canonicalChild);
        addFolderSubmenus (submenu, child.getFullPathName(), foldersOnWalk);
        foldersOnWalk.removeString (canonicalChild);
        addPresetItems (submenu, child);
        // addSubMenu takes the submenu by value, so it must be complete by now.
        parentMenu.addSubMenu (getFolderText (child.getFullPathName()), submenu, true);
    }
}

void ComboboxSubmenu::addPresetItems (juce::PopupMenu& targetMenu, const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    for (const auto& file : findSorted (folder, juce::File::findFiles, presetPattern))
    {
        const auto path = file.getFullPathName();
        // The id and the path are handed out in the same pass; a file that is skipped must skip
        // both, or every later id would lead to the wrong path.
        targetMenu.addItem (nextItemId, getItemText (path), true, nextItemId == selectedItemId);
        presetPaths.add (path);
        ++nextItemId;
    }
}
} // namespace wendle
