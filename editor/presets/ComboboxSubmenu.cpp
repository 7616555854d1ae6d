#include "editor/presets/ComboboxSubmenu.h"

#include "editor/look/WendleLookAndFeel.h"
#include "editor/presets/ReadableName.h"
#include "engine/settings/FileSystemPath.h"

namespace wendle
{
namespace
{
    constexpr int deferredRefreshMilliseconds = 1000;
    constexpr int menuItemHeight = 24;
    constexpr int menuColumns = 2;
    const juce::Colour labelTextColour { colours::lightGrey };
    /** A folder changed this close before a scan may hold a change the scan
        did not see, at the file system's time resolution. */
    constexpr std::chrono::seconds settleTime { 2 };

    namespace fs = std::filesystem;

    std::string getFileNameBytes (const fs::path& path)
    {
        return path.filename().u8string();
    }

    bool isPresetFileName (const std::string& name)
    {
        const std::string extension (ComboboxSubmenu::presetExtension);
        return name.size() >= extension.size() && name.compare (name.size() - extension.size(), extension.size(), extension) == 0;
    }

    /** The folder's path with every link on it resolved, so that a folder
            reached twice is known as the same; the path as it is when that fails. */
    fs::path getCanonicalPath (const fs::path& folder)
    {
        std::error_code error;
        const auto canonical = fs::canonical (folder, error);
        return error ? folder : canonical;
    }

    /** A link's target as juce::File::getLinkedTarget gives it: absolute, or
            against the link's folder. */
    fs::path getLinkedTarget (const fs::path& link)
    {
        std::error_code error;

        if (! fs::is_symlink (link, error))
            return link;

        const auto target = fs::read_symlink (link, error);

        if (error)
            return link;

        auto resolved = (target.is_absolute() ? target : link.parent_path() / target).lexically_normal();

        if (resolved.filename().empty())
            resolved = resolved.parent_path();

        return resolved;
    }

    /** The entries of a folder that are folders (following links) or preset
            files, each in file order. */
    struct FolderListing
    {
        std::vector<fs::path> folders, presets;
    };

    FolderListing listFolder (const fs::path& folder)
    {
        FolderListing listing;
        std::error_code error;

        for (fs::directory_iterator it (folder, error), end; ! error && it != end; it.increment (error))
        {
            std::error_code typeError;

            if (it->is_directory (typeError))
                listing.folders.push_back (it->path());
            else if (it->is_regular_file (typeError) && isPresetFileName (getFileNameBytes (it->path())))
                listing.presets.push_back (it->path());
        }

        ComboboxSubmenu::compareFileNames comparator;
        const auto inFileOrder = [&comparator] (const fs::path& first, const fs::path& second)
        {
            return comparator.compareElements (readableText (getFileNameBytes (first)), readableText (getFileNameBytes (second))) < 0;
        };

        std::sort (listing.folders.begin(), listing.folders.end(), inFileOrder);
        std::sort (listing.presets.begin(), listing.presets.end(), inFileOrder);
        return listing;
    }

    fs::file_time_type getModificationTime (const fs::path& folder)
    {
        std::error_code error;
        const auto modified = fs::last_write_time (folder, error);
        return error ? fs::file_time_type::min() : modified;
    }
} // namespace

juce::String ComboboxSubmenu::getItemText (const juce::String& path)
{
    // On the bytes: JUCE's character functions split a name that is not
    // valid UTF-8 at the wrong places.
    const auto bytes = path.toStdString();
    const auto separator = bytes.find_last_of ((char) juce::File::getSeparatorChar());
    const auto nameStart = separator == std::string::npos ? 0 : separator + 1;
    const auto dot = bytes.find_last_of ('.');

    if (dot != std::string::npos && dot > nameStart)
        return readableText (bytes.substr (nameStart, dot - nameStart));

    return readableText (bytes.substr (nameStart));
}

int ComboboxSubmenu::compareFileNames::compareElements (const juce::String& first, const juce::String& second) const
{
    return first.compareNatural (second, false);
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

void ComboboxSubmenu::menuChosen (int result, ComboboxSubmenu* box, juce::StringArray shownPaths)
{
    if (result == 0 || box == nullptr)
        return;

    // A rescan may have rebuilt the list while the menu was open: the choice
    // is the file that was shown, under its id in the list as it is now.
    if (result != OpenPresetsFolderItemId && shownPaths != box->presetPaths)
    {
        const auto shown = shownPaths[result - 1];
        result = box->presetPaths.indexOf (shown) + 1;

        if (result == 0)
        {
            box->showMissing (shown);
            return;
        }
    }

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
    stopTimer();
    rescan();
}

void ComboboxSubmenu::refresh (bool deferred)
{
    if (! deferred)
    {
        rescan();
        return;
    }

    // The deleted file may still be listed until the rebuild: select nothing.
    selectedItemId = -1;
    startTimer (deferredRefreshMilliseconds);
}

void ComboboxSubmenu::selectPreset (const juce::String& path, bool rescanFirst)
{
    if (rescanFirst || ! menuBuilt)
        rescan();

    if (path == "Init")
    {
        label.setText ("Init", juce::dontSendNotification);
        selectedItemId = 1;
        return;
    }

    auto nativePath = path;

    if (juce::File::getSeparatorChar() == '\\')
        nativePath = nativePath.replaceCharacter ('/', '\\');

    label.setText (getItemText (nativePath), juce::dontSendNotification);

    std::error_code error;

    if (juce::File::isAbsolutePath (nativePath) && fs::is_regular_file (FileSystemPath::fromString (nativePath), error))
        selectedItemId = presetPaths.indexOf (nativePath) + 1;
}

void ComboboxSubmenu::selectItemById (int itemId)
{
    chooseItem (itemId, false);
}

void ComboboxSubmenu::chooseItem (int itemId, bool scanChecked)
{
    if (itemId == OpenPresetsFolderItemId)
    {
        if (revealFolder)
            revealFolder (getRoot());

        return;
    }

    const auto chosen = 0 < itemId && itemId < nextItemId ? presetPaths[itemId - 1] : juce::String();
    std::error_code error;
    const auto isThere = [&error] (const juce::String& path)
    { return fs::is_regular_file (FileSystemPath::fromString (path), error); };

    // The list may be older than the tree: another instance may have deleted,
    // renamed or added presets since. The file selected is the one chosen.
    if (chosen.isNotEmpty() && ((! scanChecked && ! isScanCurrent()) || ! isThere (chosen)))
    {
        rescan();
        itemId = presetPaths.indexOf (chosen) + 1;

        if (itemId == 0 || ! isThere (chosen))
        {
            showMissing (chosen);
            return;
        }
    }

    selectedItemId = itemId;
    buildMenu();
    label.setText (getItemText (getCurrentFile()), juce::dontSendNotification);
    sendChangeMessage();
}

void ComboboxSubmenu::showMissing (const juce::String& path)
{
    selectedItemId = 0;
    buildMenu();
    label.setText (getItemText (path) + missingNote, juce::dontSendNotification);
}

int ComboboxSubmenu::getStepTarget (int direction) const
{
    auto itemId = selectedItemId + direction;

    if (direction > 0 && itemId >= nextItemId)
        itemId = 1;

    if (direction < 0 && itemId <= 0)
        itemId = nextItemId - 1;

    return itemId;
}

void ComboboxSubmenu::step (int direction)
{
    if (! isScanCurrent())
        rescan();

    auto itemId = getStepTarget (direction);
    const auto target = 0 < itemId && itemId < nextItemId ? presetPaths[itemId - 1] : juce::String();
    std::error_code error;

    // Gone since the scan, in the same tick of the folder's clock: the step
    // goes over the tree as it is now.
    if (target.isNotEmpty() && ! fs::is_regular_file (FileSystemPath::fromString (target), error))
    {
        rescan();
        itemId = getStepTarget (direction);
    }

    chooseItem (itemId, true);
}

void ComboboxSubmenu::selectNext()
{
    step (1);
}

void ComboboxSubmenu::selectPrevious()
{
    step (-1);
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

void ComboboxSubmenu::rescan()
{
    const auto selectedPath = getCurrentFile();
    scanTree();

    if (selectedPath.isNotEmpty())
        selectedItemId = presetPaths.indexOf (selectedPath) + 1;

    buildMenu();
}

void ComboboxSubmenu::scanTree()
{
    scannedRoots.clear();
    watchedFolders.clear();
    presetPaths.clear();
    presetTexts.clear();
    nextItemId = 1;
    scanUnsettled = false;
    const auto scanStart = fs::file_time_type::clock::now();

    juce::StringArray roots (rootFolders);

    if (roots.isEmpty())
        roots.add (getRoot().getFullPathName());

    for (const auto& root : roots)
    {
        if (! juce::File::isAbsolutePath (root))
            continue;

        const auto rootPath = FileSystemPath::fromString (root);
        auto& scanned = scannedRoots.emplace_back();
        std::vector<fs::path> foldersOnWalk { getCanonicalPath (rootPath) };
        watch (rootPath);
        scanFolder (scanned, rootPath, foldersOnWalk);
    }

    // A time past the scan's window (clock skew, an unpacked archive) is no
    // sign of a change in flight; were it taken as one, every choice and
    // step would rescan for as long as the time lies ahead.
    for (const auto& folder : watchedFolders)
        if (folder.modified > scanStart - settleTime && folder.modified <= scanStart + settleTime)
            scanUnsettled = true;
}

void ComboboxSubmenu::scanFolder (ScannedFolder& folder, const fs::path& path, std::vector<fs::path>& foldersOnWalk)
{
    const auto listing = listFolder (path);

    for (auto child : listing.folders)
    {
        if (nextItemId > maximumPresetItems)
            return;

        const auto target = getLinkedTarget (child);
        std::error_code error;

        if (target != child && fs::is_directory (target, error))
            child = target;

        if (! fs::is_directory (child, error))
            continue;

        // A link back up the tree would be walked without end.
        const auto canonicalChild = getCanonicalPath (child);

        if (std::find (foldersOnWalk.begin(), foldersOnWalk.end(), canonicalChild) != foldersOnWalk.end())
            continue;

        const auto name = FileSystemPath::toString (child.filename());

        if (excludedFolderNames.contains (name))
            continue;

        if (hideFoldersWithoutPresets && listFolder (child).presets.empty())
            continue;

        auto& scanned = folder.folders.emplace_back();
        scanned.text = readableText (getFileNameBytes (child));
        watch (child);
        foldersOnWalk.push_back (canonicalChild);
        scanFolder (scanned, child, foldersOnWalk);
        foldersOnWalk.pop_back();
    }

    folder.firstItemId = nextItemId;

    for (const auto& preset : listing.presets)
    {
        if (nextItemId > maximumPresetItems)
            break;

        const auto presetPath = FileSystemPath::toString (preset);
        presetPaths.add (presetPath);
        presetTexts.add (getItemText (presetPath));
        ++nextItemId;
    }

    folder.numItems = nextItemId - folder.firstItemId;
}

void ComboboxSubmenu::watch (const fs::path& path)
{
    watchedFolders.push_back ({ path, getModificationTime (path) });
}

bool ComboboxSubmenu::isScanCurrent() const
{
    if (! menuBuilt || scanUnsettled)
        return false;

    for (const auto& folder : watchedFolders)
        if (getModificationTime (folder.path) != folder.modified)
            return false;

    return true;
}

void ComboboxSubmenu::buildMenu()
{
    menu.clear();

    for (const auto& root : scannedRoots)
        addToMenu (menu, root);

    menu.addSeparator();
    menu.addItem (OpenPresetsFolderItemId, juce::translate ("Open presets folder"), true, false);
    menuBuilt = true;
}

void ComboboxSubmenu::addToMenu (juce::PopupMenu& targetMenu, const ScannedFolder& folder) const
{
    for (const auto& child : folder.folders)
    {
        juce::PopupMenu submenu;
        addToMenu (submenu, child);
        targetMenu.addSubMenu (child.text, submenu, true);
    }

    for (int itemId = folder.firstItemId; itemId < folder.firstItemId + folder.numItems; ++itemId)
        targetMenu.addItem (itemId, presetTexts[itemId - 1], true, itemId == selectedItemId);
}
} // namespace wendle
