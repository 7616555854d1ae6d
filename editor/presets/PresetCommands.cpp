/*
 * Carries out the preset commands on the selector box: stepping, saving and deleting. A save runs
 * from the chooser through the added extension, the refusals and, where needed, an overwrite
 * question to the one place that writes, after which the box rescans and selects the new file. A
 * delete asks first, then trashes the selected file and has the box refresh later. The questions
 * are answered after the asking method has returned, so their callbacks hold a weak reference and
 * do nothing once this object is gone.
 */
#include "editor/presets/PresetCommands.h"

#include "editor/presets/MoveToTrash.h"
#include "engine/settings/FileSystemPath.h"

const juce::String PresetCommands::saveChooserTitle { "Save Preset" };
const juce::String PresetCommands::saveChooserPattern { juce::String ("*") + wendle::ComboboxSubmenu::presetExtension };
const juce::String PresetCommands::saveErrorTitle { "Could not save preset" };
const juce::String PresetCommands::deleteTitle { "Delete Preset" };
const juce::String PresetCommands::deleteText { "Are you sure you want to delete " };
const juce::String PresetCommands::folderRefusal { "A preset name cannot hold \"/\" or lead into a folder that is not there. "
                                                   "Choose the folder in the browser, then type the name alone." };
const juce::String PresetCommands::folderNameRefusal { "A folder has that name. Type another name for the preset." };
// Starts with a full stop because it is appended to the save function's error text, as is the note
// below.
const juce::String PresetCommands::keptNote { ". The preset already saved under this name is unchanged." };
const juce::String PresetCommands::nothingWrittenNote { ". No file was written." };

PresetCommands::PresetCommands (wendle::ComboboxSubmenu& box,
                                SettingsStore& windowSettings,
                                SavePresetFunction saveFunction,
                                SetPresetPathFunction setPathFunction)
    : presetBox (box),
      settings (windowSettings),
      savePresetFile (std::move (saveFunction)),
      setCurrentPresetPath (std::move (setPathFunction))
{
}

PresetCommands::~PresetCommands() = default;

void PresetCommands::onPrevPresetClicked()
{
    // The box wraps at the ends and sends the change message itself, so nothing more is done here.
    presetBox.selectPrevious();
}

void PresetCommands::onNextPresetClicked()
{
    presetBox.selectNext();
}

juce::File PresetCommands::getCurrentPresetFile() const
{
    const auto currentPath = presetBox.getCurrentFile();
    // With nothing selected the box gives an empty string, which is not absolute, and the result
    // is an empty File.
    return juce::File::isAbsolutePath (currentPath) ? juce::File (currentPath) : juce::File();
}

juce::File PresetCommands::getSaveStartFile() const
{
    const auto root = settings.getPresetsFolder();
    const auto factory = FileSystemPath::fromString (root.getChildFile ("Factory").getFullPathName());
    const auto user = root.getChildFile ("User");

    // On the bytes: JUCE's path functions misread a folder name that is not
    // valid UTF-8, and can run past the end of such a path.
    const auto current = FileSystemPath::fromString (getCurrentPresetFile().getFullPathName());
    const auto name = FileSystemPath::toString (current.filename());
    // Compares whole path components. With the factory folder /P/Factory, /P/Factory/Bass/Deep.vsp
    // uses up the factory side and leaves Bass/Deep.vsp, so the save starts at /P/User/Deep.vsp.
    // /P/Factory2/Deep.vsp differs at the second component and does not count as a factory preset.
    const auto [factoryEnd, currentPart] = std::mismatch (factory.begin(), factory.end(), current.begin(), current.end());

    // Factory presets are never overwritten from here: the copy goes to User,
    // without the Factory subfolders.
    if (factoryEnd == factory.end() && currentPart != current.end())
        return user.getChildFile (name);

    std::error_code error;

    if (! current.empty() && std::filesystem::is_regular_file (current, error))
        return getCurrentPresetFile();

    // Reached when the selected file is gone, which keeps its name, or when nothing is selected:
    // the name is then empty and the chooser starts at the User folder itself.
    return user.getChildFile (name);
}

void PresetCommands::savePresetDialog()
{
    // Held in a member because launchAsync returns at once and the chooser must live until it is
    // answered.
    fileChooser = std::make_unique<juce::FileChooser> (saveChooserTitle, getSaveStartFile(), saveChooserPattern, true, false, nullptr);

    // The chooser owns the completion, so it cannot outlive this object.
    fileChooser->launchAsync (saveChooserFlags, [this] (const juce::FileChooser& chooser)
                              { onSavePresetFileChosen (chooser); });
}

void PresetCommands::onSavePresetFileChosen (const juce::FileChooser& chooser)
{
    const auto file = chooser.getResult();

    // A cancelled chooser gives an empty File.
    if (file.getFullPathName().isEmpty())
        return;

    saveToFile (file);
}

juce::File PresetCommands::withPresetExtension (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    const juce::String extension (wendle::ComboboxSubmenu::presetExtension);
    // The extension is added, never swapped, and the comparison is exact as in the box's scan:
    // "Pad.v2" becomes "Pad.v2.vsp", and "Pad.VSP" becomes "Pad.VSP.vsp".
    return path.endsWith (extension) ? chosen : juce::File (path + extension);
}

// Gives the text to show, or an empty string when the target may be written. It must get the path
// with its extension: a folder called "Pad" does not stand in the way of "Pad.vsp", but a folder
// called "Pad.vsp" does.
juce::String PresetCommands::getSaveRefusal (const juce::File& target)
{
    // JUCE's path functions split a folder name that is not valid UTF-8 at
    // the wrong place; the file system's own do not.
    const auto path = FileSystemPath::fromString (target.getFullPathName());
    std::error_code error;

    if (! std::filesystem::is_directory (path.parent_path(), error))
        return folderRefusal;

    if (std::filesystem::is_directory (path, error))
        return folderNameRefusal;

    return {};
}

void PresetCommands::saveToFile (const juce::File& chosen)
{
    // Neither JUCE's chooser nor the desktop's adds the extension, and the
    // box lists only names ending in it.
    const auto target = withPresetExtension (chosen);

    if (const auto refusal = getSaveRefusal (target); refusal.isNotEmpty())
    {
        showSaveError (refusal);
        return;
    }

    // The chooser asked about the name as typed; the preset it becomes may
    // be there already.
    if (target != chosen && target.existsAsFile())
    {
        // The box returns before it is answered, so the write happens in the callback and this
        // method must return without writing.
        juce::WeakReference<PresetCommands> weakThis (this);
        juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                                 saveChooserTitle,
                                                 getOverwriteQuestion (target),
                                                 nullptr,
                                                 juce::ModalCallbackFunction::create ([weakThis, target] (int result)
                                                                                      {
                                                                                          if (weakThis != nullptr && result != 0)
                                                                                              weakThis->writePreset (target); }));
        return;
    }

    writePreset (target);
}

void PresetCommands::writePreset (const juce::File& file)
{
    // Looked up before saving, since afterwards the file may exist because of the save itself and
    // the wrong note would follow the error.
    const auto replacing = file.existsAsFile();
    const auto result = savePresetFile (file);

    if (result.failed())
    {
        showSaveError (result.getErrorMessage() + (replacing ? keptNote : nothingWrittenNote));
        return;
    }

    // The rescan puts the new file in the list before it is selected. selectPreset sends no change
    // message, so the path is handed on separately below.
    presetBox.selectPreset (file.getFullPathName(), true);
    setCurrentPresetPath (file.getFullPathName());
}

void PresetCommands::showSaveError (const juce::String& message)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, saveErrorTitle, message, nullptr, nullptr);
}

juce::String PresetCommands::getOverwriteQuestion (const juce::File& target) const
{
    return "A preset named \"" + wendle::ComboboxSubmenu::getItemText (target.getFullPathName()) + "\" is there already. Replace it?";
}

juce::String PresetCommands::getDeleteMessage() const
{
    return deleteText + wendle::ComboboxSubmenu::getItemText (presetBox.getCurrentFile()) + "?";
}

void PresetCommands::onDeletePresetClicked()
{
    juce::WeakReference<PresetCommands> weakThis (this);

    juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                             deleteTitle,
                                             getDeleteMessage(),
                                             nullptr,
                                             juce::ModalCallbackFunction::create ([weakThis] (int result)
                                                                                  {
                                                                                      if (weakThis != nullptr)
                                                                                          weakThis->deletePresetConfirmed (result); }));
}

void PresetCommands::deletePresetConfirmed (int result)
{
    if (result == 0)
        return;

    // The selection as it is now, not as it was when the box opened.
    const auto current = getCurrentPresetFile();

    // False for the empty File that stands for no selection, so nothing is trashed then.
    if (current.existsAsFile())
        moveFileToTrash (current);

    // Deferred: the selection is cleared at once and the menu rebuilt a second later. This also
    // runs when the file was already gone, so that its entry leaves the menu.
    presetBox.refresh (true);
}
