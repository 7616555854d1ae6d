/*
 * Turns the preset buttons into operations on the preset box, a file chooser and message boxes.
 * Both dialogs are asynchronous, so each command is split in two: savePresetDialog leads to
 * onSavePresetFileChosen and saveToFile, onDeletePresetClicked to deletePresetConfirmed. The
 * current preset is not stored here but read from the box whenever it is needed, so a selection
 * changed while a dialog is open is taken into account.
 */
#include "editor/presets/PresetCommands.h"

#include "editor/presets/MoveToTrash.h"

const juce::String PresetCommands::saveChooserTitle { "Save Preset" };
const juce::String PresetCommands::saveChooserPattern { "*.vsp" };
const juce::String PresetCommands::saveErrorTitle { "Could not save preset" };
const juce::String PresetCommands::deleteTitle { "Delete Preset" };
const juce::String PresetCommands::deleteText { "Are you sure you want to delete " };

// The box and the settings are held by reference and must outlive this object.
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
    presetBox.selectPrevious();
}

void PresetCommands::onNextPresetClicked()
{
    presetBox.selectNext();
}

juce::File PresetCommands::getCurrentPresetFile() const
{
    const auto currentPath = presetBox.getCurrentFile();
    // juce::File expects an absolute path, so an empty selection is turned into an empty File
    // here.
    return juce::File::isAbsolutePath (currentPath) ? juce::File (currentPath) : juce::File();
}

// Example: "Factory/Bass/Deep.vsp" is proposed as "User/Deep.vsp".
juce::File PresetCommands::getSaveStartFile() const
{
    const auto root = settings.getPresetsFolder();
    const auto factory = root.getChildFile ("Factory");
    const auto user = root.getChildFile ("User");

    const auto current = getCurrentPresetFile();

    // Factory presets are never overwritten from here: the copy goes to User,
    // without the Factory subfolders.
    if (current.isAChildOf (factory))
        return user.getChildFile (current.getFileName());

    if (current.existsAsFile())
        return current;

    return user.getChildFile (current.getFileName());
}

void PresetCommands::savePresetDialog()
{
    // Held in a member because launchAsync returns at once; a local chooser would be destroyed
    // while its dialog is still open.
    fileChooser = std::make_unique<juce::FileChooser> (saveChooserTitle, getSaveStartFile(), saveChooserPattern, true, false, nullptr);

    // The chooser owns the completion, so it cannot outlive this object.
    fileChooser->launchAsync (saveChooserFlags, [this] (const juce::FileChooser& chooser)
                              { onSavePresetFileChosen (chooser); });
}

void PresetCommands::onSavePresetFileChosen (const juce::FileChooser& chooser)
{
    const auto file = chooser.getResult();

    // A cancelled chooser yields an empty File.
    if (file.getFullPathName().isEmpty())
        return;

    saveToFile (file);
}

void PresetCommands::saveToFile (const juce::File& file)
{
    // A failed save leaves both the box and the recorded preset path as they were.
    const auto result = savePresetFile (file);

    if (result.failed())
    {
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, saveErrorTitle, result.getErrorMessage(), nullptr, nullptr);
        return;
    }

    // The rescan is needed because a newly written file is not in the box's list yet and could not
    // be selected.
    presetBox.selectPreset (file.getFullPathName(), true);
    setCurrentPresetPath (file.getFullPathName());
}

juce::String PresetCommands::getDeleteMessage() const
{
    return deleteText + getCurrentPresetFile().getFileNameWithoutExtension() + "?";
}

void PresetCommands::onDeletePresetClicked()
{
    // The message box is not owned by this object and may be answered after its destruction; the
    // weak reference then turns the answer into nothing.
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

    // A file that has already disappeared is not an error: the trash step is skipped.
    if (current.existsAsFile())
        moveFileToTrash (current);

    // Runs whether or not the move succeeded, so the rebuilt menu shows what is really on disk.
    presetBox.refresh (true);
}
