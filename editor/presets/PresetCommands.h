#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/presets/ComboboxSubmenu.h"
#include "engine/settings/SettingsStore.h"

/** The commands of the four preset buttons beside the preset box: step to the
    previous or next preset, save the current settings through a file chooser,
    and move the current preset file to the recycle bin after a confirmation.

    The plug-in window owns one and calls its handlers from the buttons'
    onClick functions. Writing the preset file and remembering the current
    preset path belong to the processor; the window hands them in as
    functions. Saving and deleting send no change message, so nothing is
    loaded by them. */
class PresetCommands
{
public:
    /** Writes a preset file; the error message is empty on success. */
    using SavePresetFunction = std::function<juce::Result (const juce::File&)>;
    /** Records a successfully saved file as the processor's current preset. */
    using SetPresetPathFunction = std::function<void (const juce::String&)>;

    PresetCommands (wendle::ComboboxSubmenu& presetBox,
                    SettingsStore& windowSettings,
                    SavePresetFunction savePresetFile,
                    SetPresetPathFunction setCurrentPresetPath);
    ~PresetCommands();

    void onPrevPresetClicked();
    void onNextPresetClicked();

    /** Opens the save chooser at getSaveStartFile(). */
    void savePresetDialog();
    void onSavePresetFileChosen (const juce::FileChooser& chooser);
    /** Saves to the chosen file, with ".vsp" added when its name lacks it,
        then shows it in the box or shows the error. A name that would make
        a folder, or names one, is refused; a preset that only the added
        extension names is replaced after a question. */
    void saveToFile (const juce::File& chosen);

    /** The chosen file with ".vsp" added when its name does not end so. */
    static juce::File withPresetExtension (const juce::File& chosen);
    /** Why a preset cannot be saved as this file; empty when it can. */
    static juce::String getSaveRefusal (const juce::File& target);

    /** Opens the delete confirmation for the current preset. */
    void onDeletePresetClicked();
    /** 1 (OK) moves the preset selected now to the recycle bin and rescans a
        second later; 0 does nothing. */
    void deletePresetConfirmed (int result);

    /** A preset inside "Factory" is proposed under the same name in "User";
        an existing file outside it is proposed as it is; otherwise the name
        in "User" (the User folder itself when nothing is selected). */
    juce::File getSaveStartFile() const;
    /** The confirmation text: fixed words, the preset's name, "?". */
    juce::String getDeleteMessage() const;

    static const juce::String saveChooserTitle;
    static const juce::String saveChooserPattern;
    static const juce::String saveErrorTitle;
    static const juce::String deleteTitle;
    static const juce::String deleteText;
    static const juce::String folderRefusal;
    static const juce::String folderNameRefusal;
    /** Follow the save's own message: what a failed save left as it was. */
    static const juce::String keptNote;
    static const juce::String nothingWrittenNote;
    static constexpr int saveChooserFlags = juce::FileBrowserComponent::saveMode
                                            | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::warnAboutOverwriting;

    /** The most recent save chooser; kept until the next save or destruction. */
    std::unique_ptr<juce::FileChooser> fileChooser;

private:
    /** The selected preset, or no file when the selection is not a path. */
    juce::File getCurrentPresetFile() const;
    void writePreset (const juce::File& file);
    void showSaveError (const juce::String& message);
    juce::String getOverwriteQuestion (const juce::File& target) const;

    wendle::ComboboxSubmenu& presetBox;
    SettingsStore& settings;
    SavePresetFunction savePresetFile;
    SetPresetPathFunction setCurrentPresetPath;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetCommands)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCommands)
};
