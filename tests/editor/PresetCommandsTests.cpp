/*
 * Tests the preset save, delete and step commands against a real preset box and real files, and
 * then the trash move on its own. A command is started, the message loop is pumped until its
 * dialog shows up, the dialog is answered by code, and the loop is pumped again until the effect
 * can be seen in the box, on disk or in the lists the callbacks fill. Both fixtures begin by
 * clearing the settings base, and their trash lives below it, so files from one test do not reach
 * the next. Dialogs are asynchronous, so a check made straight after a command, before pumping,
 * sees the state before the answer.
 */
#include "editor/presets/MoveToTrash.h"
#include "editor/presets/PresetCommands.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/editor/ControlsTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
/** Points XDG_DATA_HOME into the test's own folder while it lives, so every
    trash operation lands there. */
struct TemporaryTrash
{
    // Declaration order matters: the members below are initialised from this path, so it has to
    // come first.
    const juce::File dataHome = test::getSettingsBase().getChildFile ("xdg-data");
    const test::ScopedEnvironment environment { "XDG_DATA_HOME", dataHome.getFullPathName() };
    const juce::File folder = dataHome.getChildFile ("Trash");
};

// Dialogs open from the message loop, so this pumps until a modal of the wanted type exists. The
// condition stores what it finds, and the result is null when the wait ends without one. Callers
// therefore check the pointer before they use it.
template <typename ComponentType>
ComponentType* waitForModal()
{
    ComponentType* found = nullptr;
    test::pumpMessagesUntil ([&]
                             { return (found = test::findModal<ComponentType>()) != nullptr; },
                             3000);
    return found;
}

// Searches depth first and returns the first text button whose text matches exactly, or null. The
// parent itself is not tested, only what lies below it. Callers pass translated text, since that
// is what the buttons show.
juce::TextButton* findButtonWithText (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* found = findButtonWithText (*child, text))
            return found;
    }

    return nullptr;
}

// Members are built in the order they are declared and destroyed in reverse. The trash folder
// comes first, so the environment variable is set before the settings and the box exist and stays
// set until they are gone. The commands come last because they refer to the box and the settings
// and their callbacks use the lists above them.
class PresetCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::clearSettingsBase();
        trash = temporaryTrash.folder;
        root = settings.getPresetsFolder();
        box.addChangeListener (&changes);
        // Replaced by a function that does nothing, so no test can open a file manager.
        box.revealFolder = [] (const juce::File&) {};
    }

    void TearDown() override
    {
        // Dialogs left open by a test that stopped early would be found by the next test's
        // waitForModal.
        test::closeAllModals();
        box.removeChangeListener (&changes);
    }

    // Creates missing parent folders along with the file. The box is not told, so a test has to
    // refresh it or select through it before the preset is listed. The checks are EXPECT because
    // ASSERT works only in functions that return void.
    juce::File makePreset (const juce::String& relativePath)
    {
        auto file = root.getChildFile (relativePath);
        EXPECT_TRUE (file.create().wasOk());
        EXPECT_TRUE (file.replaceWithText ("<ZerfalSpheres_SETTINGS/>"));
        return file;
    }

    // A failed ASSERT here leaves this helper only; the calling test runs on and is marked as
    // failed.
    void selectPreset (const juce::File& file)
    {
        box.selectPreset (file.getFullPathName(), true);
        ASSERT_EQ (box.getCurrentFile(), file.getFullPathName());
    }

    // Change messages are delivered through the message loop, so it is pumped before counting. The
    // count is then reset, which makes each call report only the changes since the previous one:
    // three steps checked one by one give 1, 1 and 1, not 1, 2 and 3.
    int deliveredChanges()
    {
        test::pumpMessages (30);
        const auto count = changes.count;
        changes.count = 0;
        return count;
    }

    // Stands in for the processor's save. The file is recorded before the result is looked at, so
    // savedFiles counts attempts, failed ones too. With a failing saveResult nothing is written to
    // disk.
    juce::Result savePreset (const juce::File& file)
    {
        savedFiles.add (file);

        if (saveResult.wasOk())
        {
            EXPECT_TRUE (file.create().wasOk());
            EXPECT_TRUE (file.replaceWithText ("<ZerfalSpheres_SETTINGS/>"));
        }

        // Set to a failure by a test that wants the error path; the default is success.
        return saveResult;
    }

    const TemporaryTrash temporaryTrash {};
    juce::File trash, root;
    SettingsStore settings;
    wendle::ComboboxSubmenu box;
    test::ChangeRecorder changes;
    juce::Array<juce::File> savedFiles;
    juce::Result saveResult = juce::Result::ok();
    juce::StringArray currentPresetPaths;
    // The two callbacks are the write itself and the notice of the new current preset path. Tests
    // tell a finished save from a refused or failed one by whether currentPresetPaths has grown.
    PresetCommands commands { box,
                              settings,
                              [this] (const juce::File& file)
                              { return savePreset (file); },
                              [this] (const juce::String& path)
                              { currentPresetPaths.add (path); } };
};

// A factory preset is offered under its bare name directly in User, so "Factory/Bass/Deep/a.vsp"
// becomes "User/a.vsp" and the subfolders are dropped. A preset anywhere else is offered at its
// own place.
TEST_F (PresetCommandsTest, SaveStartsInUserForFactoryPresetsAndAtTheFileOtherwise)
{
    const auto user = root.getChildFile ("User");
    makePreset ("Factory/Bass/Deep/a.vsp");
    selectPreset (root.getChildFile ("Factory/Bass/Deep/a.vsp"));
    // Checked before any preset is made in User, because makePreset would create that folder and
    // the next check would have nothing to show.
    EXPECT_EQ (commands.getSaveStartFile(), user.getChildFile ("a.vsp"));
    EXPECT_FALSE (user.exists()) << "the commands create no folder";

    makePreset ("Factory/f.vsp");
    makePreset ("User/u.vsp");
    makePreset ("r.vsp");
    makePreset ("Other/o.vsp");
    makePreset ("Gone/g.vsp");

    struct Case
    {
        juce::String selected;
        juce::File expected;
    };

    const Case cases[] = {
        { "Factory/Bass/Deep/a.vsp", user.getChildFile ("a.vsp") },
        { "Factory/f.vsp", user.getChildFile ("f.vsp") },
        { "User/u.vsp", root.getChildFile ("User/u.vsp") },
        { "r.vsp", root.getChildFile ("r.vsp") },
        { "Other/o.vsp", root.getChildFile ("Other/o.vsp") },
    };

    for (const auto& c : cases)
    {
        selectPreset (root.getChildFile (c.selected));
        EXPECT_EQ (commands.getSaveStartFile(), c.expected) << c.selected;
    }

    // Selected, but deleted since: the same name in User.
    selectPreset (root.getChildFile ("Gone/g.vsp"));
    // The deletion has to follow the selection: the box still names the file as current, and only
    // the disk shows that it has gone.
    ASSERT_TRUE (root.getChildFile ("Gone/g.vsp").deleteFile());
    EXPECT_EQ (commands.getSaveStartFile(), user.getChildFile ("g.vsp"));

    // Nothing selected: the User folder itself.
    box.refresh (true);
    EXPECT_EQ (commands.getSaveStartFile(), user);
}

// Linux file names are plain bytes, and a lone 0xe9 or 0xff is not valid UTF-8. The start file has
// to carry such bytes through unchanged, or the save would go to a different name.
TEST_F (PresetCommandsTest, SaveStartFileKeepsNamesThatAreNotUtf8)
{
    const auto user = root.getChildFile ("User");

    struct Case
    {
        std::string selected;
        std::string expected;
    };

    // A hex escape takes in every hex digit that follows it, so these names put a character such
    // as "." or "/" straight after the escape. A letter from a to f there would become part of the
    // byte's value.
    const Case cases[] = {
        { "Factory/Dir\xe9/inner.vsp", "User/inner.vsp" },
        { "Factory/caf\xe9.vsp", "User/caf\xe9.vsp" },
        { "User/Dir\xe9/x\xff.vsp", "User/Dir\xe9/x\xff.vsp" },
    };

    // Builds the string from a pair of pointers into the bytes, so that they are taken over as
    // they are.
    const auto rawString = [] (const std::string& bytes)
    { return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size())); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.selected);
        const auto selected = root.getFullPathName().toStdString() + "/" + c.selected;
        std::filesystem::create_directories (std::filesystem::path (selected).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the box scans.
        std::ofstream (selected) << "<ZerfalSpheres_SETTINGS/>";
        box.refresh (false);
        box.selectPreset (rawString (selected), false);
        ASSERT_EQ (box.getCurrentFile(), rawString (selected));

        // Compared as byte strings, so a byte that was replaced or re-encoded on the way fails the
        // test.
        EXPECT_EQ (commands.getSaveStartFile().getFullPathName().toStdString(), root.getFullPathName().toStdString() + "/" + c.expected);
    }
}

TEST_F (PresetCommandsTest, SaveDialogOpensAtTheStartFileAndSavesTheChosenFile)
{
    makePreset ("Factory/Bass/x.vsp");
    ASSERT_TRUE (root.getChildFile ("User").createDirectory().wasOk());
    selectPreset (root.getChildFile ("Factory/Bass/x.vsp"));

    commands.savePresetDialog();

    auto* dialog = waitForModal<juce::FileChooserDialogBox>();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset");
    auto* browser = test::findChildOfType<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isSaveMode());
    // The factory preset x is offered in User, where no x.vsp exists yet.
    EXPECT_EQ (browser->getSelectedFile (0), root.getChildFile ("User/x.vsp"));

    // Ends the dialog with the accepting result directly, without going through the Save button
    // and the chooser's own overwrite check.
    dialog->exitModalState (1);

    ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                          { return savedFiles.size() == 1; },
                                          3000));
    const auto saved = root.getChildFile ("User/x.vsp");
    EXPECT_EQ (savedFiles[0], saved);
    EXPECT_EQ (box.label.getText(), "x");
    EXPECT_EQ (box.getCurrentFile(), saved.getFullPathName());
    // Comparing with a list of one entry also proves that the callback ran exactly once.
    EXPECT_EQ (currentPresetPaths, juce::StringArray (saved.getFullPathName()));
    EXPECT_EQ (deliveredChanges(), 0) << "nothing is loaded after a save";
    // The save call returns while its dialog is still open, and an asynchronous JUCE chooser must
    // outlive its dialog, so the commands own it.
    EXPECT_NE (commands.fileChooser, nullptr) << "the chooser is kept until the next save";
}

/** Types a name into an open save chooser and presses its Save button. */
void typeNameAndSave (juce::FileChooserDialogBox& dialog, const juce::String& name)
{
    auto* browser = test::findChildOfType<juce::FileBrowserComponent> (dialog);
    ASSERT_NE (browser, nullptr);
    juce::TextEditor* nameBox = nullptr;

    // Only direct children are looked at, so an editor nested inside another control is not taken.
    // If several matched, the last would be used.
    for (auto* child : browser->getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            nameBox = editor;

    ASSERT_NE (nameBox, nullptr);
    // The second argument asks for a change notification, so the browser learns of the text as it
    // would from typing.
    nameBox->setText (name, true);
    auto* saveButton = findButtonWithText (dialog, juce::translate ("Save"));
    ASSERT_NE (saveButton, nullptr);
    // The click is posted to the message loop, so nothing has been saved when this returns; the
    // caller has to pump.
    saveButton->triggerClick();
}

// Typed names are resolved against the chooser's folder, which is User here since nothing is
// selected. A name that does not end in ".vsp" gets that ending, and a name that points into a
// folder that does not exist is refused instead of the folder being made.
TEST_F (PresetCommandsTest, TypedNamesBecomePresetsTheBoxListsOrAreRefused)
{
    const auto user = root.getChildFile ("User");
    makePreset ("User/Existing.vsp");
    makePreset ("Other/o.vsp");
    // A folder that already has a preset's full name: typing "Folder" leads to "User/Folder.vsp",
    // which cannot be written as a file.
    ASSERT_TRUE (user.getChildFile ("Folder.vsp").createDirectory().wasOk());
    // Only folders are recorded, since the accepted cases do write files.
    const auto treeBefore = root.findChildFiles (juce::File::findDirectories, true);

    struct Case
    {
        juce::String typed;
        juce::String saved; // empty: refused, with this text in the error box
        juce::String error;
        bool asksToReplace = false;
    };

    // The ending is compared with case: "Pad.vsp" stays as it is, but "Pad.VSP" becomes
    // "Pad.VSP.vsp". Another dot does not count as an ending, so "Two.Dots" becomes
    // "Two.Dots.vsp".
    const Case cases[] = {
        { "My Lead", "User/My Lead.vsp", {} },
        { "Pad.vsp", "User/Pad.vsp", {} },
        { "Two.Dots", "User/Two.Dots.vsp", {} },
        { "Pad.VSP", "User/Pad.VSP.vsp", {} },
        { "../Other/Up", "Other/Up.vsp", {} }, // an existing folder, listed by the box
        { "a/b", {}, PresetCommands::folderRefusal },
        { "New Folder/Deep/x.vsp", {}, PresetCommands::folderRefusal },
        { "Folder", {}, PresetCommands::folderNameRefusal },
        { "Existing", "User/Existing.vsp", {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The lists are emptied and the selection dropped for each case. A preset left selected by
        // the case before would move the chooser's start file, and the waits below count on
        // savedFiles starting at zero.
        savedFiles.clear();
        currentPresetPaths.clear();
        box.refresh (true);

        commands.savePresetDialog();
        auto* dialog = waitForModal<juce::FileChooserDialogBox>();
        ASSERT_NE (dialog, nullptr);
        typeNameAndSave (*dialog, c.typed);

        if (c.asksToReplace)
        {
            // JUCE's chooser asked about "Existing", which is not there; the box asks about the preset.
            auto* question = waitForModal<juce::AlertWindow>();
            ASSERT_NE (question, nullptr);
            // The description is the window's name, a full stop and a space, then the message. The
            // preset is named without its ending.
            EXPECT_EQ (question->getDescription(), "Save Preset. A preset named \"Existing\" is there already. Replace it?");
            EXPECT_TRUE (savedFiles.isEmpty()) << "not before the answer";
            question->triggerButtonClick (juce::translate ("OK"));
        }

        if (c.saved.isNotEmpty())
        {
            ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                                  { return savedFiles.size() == 1; },
                                                  3000));
            const auto saved = root.getChildFile (c.saved);
            EXPECT_EQ (savedFiles[0], saved);
            EXPECT_TRUE (box.presetPaths.contains (saved.getFullPathName())) << "the box lists what was saved";
            EXPECT_EQ (box.getCurrentFile(), saved.getFullPathName());
            EXPECT_EQ (box.label.getText(), wendle::ComboboxSubmenu::getItemText (saved.getFullPathName()));
            EXPECT_EQ (currentPresetPaths, juce::StringArray (saved.getFullPathName()));
            // Removes the file so that later cases start without it. The deletion is tried in
            // every accepted case, but its failure is let pass only for the preset that was there
            // from the start.
            ASSERT_TRUE (saved.deleteFile() || c.asksToReplace);
            continue;
        }

        auto* alert = waitForModal<juce::AlertWindow>();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getName(), PresetCommands::saveErrorTitle);
        EXPECT_EQ (alert->getDescription(), PresetCommands::saveErrorTitle + ". " + c.error);
        alert->triggerButtonClick (juce::translate ("OK"));
        // The closed alert has to be gone before the next case, or waitForModal could return it in
        // place of the new one.
        test::pumpMessagesUntil ([]
                                 { return test::findModal<juce::AlertWindow>() == nullptr; },
                                 3000);
        EXPECT_TRUE (savedFiles.isEmpty());
        EXPECT_TRUE (currentPresetPaths.isEmpty());
    }

    EXPECT_EQ (root.findChildFiles (juce::File::findDirectories, true), treeBefore) << "no folder was made";
}

// The question window can outlive the commands that opened it, so its answer must do nothing once
// they are destroyed. The second half gives Cancel while the commands are still alive.
TEST_F (PresetCommandsTest, AnswerToTheReplaceQuestionAfterTheCommandsAreGoneDoesNothing)
{
    makePreset ("User/Existing.vsp");
    const auto before = root.getChildFile ("User/Existing.vsp").loadFileAsString();
    // A separate instance, because the fixture's own commands cannot be destroyed in the middle of
    // a test. The box and settings it refers to belong to the fixture and live longer.
    auto shortLived = std::make_unique<PresetCommands> (
        box, settings, [this] (const juce::File& file)
        { return savePreset (file); },
        [] (const juce::String&) {});

    // Given without its ending on purpose: the commands add ".vsp", find that this file exists and
    // ask. A name that already ends in ".vsp" is written without this question, because the
    // chooser has asked about exactly that name.
    shortLived->saveToFile (root.getChildFile ("User/Existing"));
    auto* question = waitForModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    shortLived.reset();
    question->triggerButtonClick (juce::translate ("OK"));
    // A fixed wait, because the expected outcome is that nothing happens and there is no condition
    // to wait for.
    test::pumpMessages (100);

    EXPECT_TRUE (savedFiles.isEmpty());

    // Cancelled: nothing either.
    commands.saveToFile (root.getChildFile ("User/Existing"));
    question = waitForModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    question->triggerButtonClick (juce::translate ("Cancel"));
    test::pumpMessages (100);
    EXPECT_TRUE (savedFiles.isEmpty());
}

// Uses the real processor, so a write that really breaks off is tested, not just a reported
// failure. The old preset has to survive an attempt to replace it, and a new name must leave no
// file behind.
TEST_F (PresetCommandsTest, SaveFailedUnderAFileSizeLimitKeepsTheOldPresetAndSaysSo)
{
    ZerfalSpheresProcessor processor;
    PresetCommands realCommands { box,
                                  settings,
                                  [&processor] (const juce::File& file)
                                  {
                                      // Holds only while the processor writes: the result is made
                                      // first, then the limit is lifted as the lambda returns. The
                                      // first save below calls the processor directly and is not
                                      // limited.
                                      const test::FileSizeLimit limit (300);
                                      return processor.savePresetFile (file);
                                  },
                                  [this] (const juce::String& path)
                                  { currentPresetPaths.add (path); } };

    const auto existing = root.getChildFile ("User/Existing.vsp");
    ASSERT_TRUE (processor.savePresetFile (existing).wasOk());
    juce::MemoryBlock before;
    ASSERT_TRUE (existing.loadFileAsData (before));
    // A preset of 300 bytes or less would fit under the limit, the save would succeed and the test
    // would show nothing.
    ASSERT_GT (before.getSize(), 300u);
    selectPreset (existing);
    // Taken after the first save, so it holds the old preset; an extra file of any name makes the
    // later comparison fail.
    const auto listing = root.findChildFiles (juce::File::findFilesAndDirectories, true);

    struct Case
    {
        const char* chosen;
        juce::String note;
    };

    // The note depends on what was at the target: the first case has an old preset to keep, the
    // second has none. "Brand New" also goes through the adding of the ending.
    const Case cases[] = {
        { "User/Existing.vsp", PresetCommands::keptNote },
        { "User/Brand New", PresetCommands::nothingWrittenNote },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        // No replace question comes first, even for the existing preset, since its full name is
        // given. The next alert is therefore the error.
        realCommands.saveToFile (root.getChildFile (c.chosen));

        auto* alert = waitForModal<juce::AlertWindow>();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getDescription(), PresetCommands::saveErrorTitle + ". The preset was not saved" + c.note);
        alert->triggerButtonClick (juce::translate ("OK"));
        test::pumpMessagesUntil ([]
                                 { return test::findModal<juce::AlertWindow>() == nullptr; },
                                 3000);

        juce::MemoryBlock after;
        ASSERT_TRUE (existing.loadFileAsData (after));
        EXPECT_TRUE (after == before) << "the old preset is byte-identical";
        EXPECT_EQ (root.findChildFiles (juce::File::findFilesAndDirectories, true), listing) << "nothing new or partial is left";
        EXPECT_EQ (box.getCurrentFile(), existing.getFullPathName());
        EXPECT_TRUE (currentPresetPaths.isEmpty());
    }
}

// A name at the limit leaves no room for additions: a working file named by adding to the preset's
// name could not be created in the same folder.
TEST_F (PresetCommandsTest, PresetsWithTheLongestNamesTheFolderTakesSaveAndList)
{
    ZerfalSpheresProcessor processor;
    PresetCommands realCommands { box,
                                  settings,
                                  [&processor] (const juce::File& file)
                                  { return processor.savePresetFile (file); },
                                  [this] (const juce::String& path)
                                  { currentPresetPaths.add (path); } };

    const auto user = root.getChildFile ("User");
    ASSERT_TRUE (user.createDirectory().wasOk());

    // 255 bytes is the longest name a Linux file system takes.
    std::string twoByteName;

    // Each round adds one two-byte character, so the loop ends at exactly 250 bytes, which are 125
    // characters.
    while (twoByteName.size() < 250)
        twoByteName += "\xc3\xa9";

    // Both names come to 255 bytes: 251 + 4 for the plain one, 250 + 5 for the two-byte one. The
    // second has far fewer characters, so a limit counted in characters instead of bytes would
    // show up.
    for (const auto& name : { std::string (251, 'a') + ".vsp", twoByteName + "b.vsp" })
    {
        ASSERT_EQ (name.size(), 255u);
        const auto file = user.getChildFile (juce::String::fromUTF8 (name.data(), (int) name.size()));
        SCOPED_TRACE (file.getFileName());
        currentPresetPaths.clear();

        realCommands.saveToFile (file);
        // Gives an error window time to open; without it the next check could pass too early.
        test::pumpMessages (30);

        EXPECT_EQ (test::findModal<juce::AlertWindow>(), nullptr) << "no error";
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_TRUE (box.presetPaths.contains (file.getFullPathName())) << "the box lists what was saved";
        EXPECT_EQ (currentPresetPaths, juce::StringArray (file.getFullPathName()));
        // Exactly one entry is expected, which holds for the second name only because the first
        // file is deleted at the end of its round.
        EXPECT_EQ (user.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 1)
            << "nothing partial is left beside it";
        ASSERT_TRUE (file.deleteFile());
    }
}

TEST_F (PresetCommandsTest, CancelledSaveDialogDoesNothing)
{
    makePreset ("User/u.vsp");
    selectPreset (root.getChildFile ("User/u.vsp"));

    commands.savePresetDialog();
    auto* dialog = waitForModal<juce::FileChooserDialogBox>();
    ASSERT_NE (dialog, nullptr);
    // Zero is the result of a cancelled dialog.
    dialog->exitModalState (0);
    test::pumpMessages (100);

    EXPECT_TRUE (savedFiles.isEmpty());
    EXPECT_TRUE (currentPresetPaths.isEmpty());
    EXPECT_EQ (box.getCurrentFile(), root.getChildFile ("User/u.vsp").getFullPathName());
}

// Here the question comes from JUCE's chooser, since the start file is the existing preset under
// its full name. After "Overwrite" the save goes ahead with no second question from the commands.
TEST_F (PresetCommandsTest, SavingOverTheCurrentPresetAsksFirst)
{
    makePreset ("User/u.vsp");
    selectPreset (root.getChildFile ("User/u.vsp"));

    commands.savePresetDialog();
    auto* dialog = waitForModal<juce::FileChooserDialogBox>();
    ASSERT_NE (dialog, nullptr);
    auto* saveButton = findButtonWithText (*dialog, juce::translate ("Save"));
    ASSERT_NE (saveButton, nullptr);
    // The real button is pressed, because ending the dialog by code would skip the overwrite
    // question.
    saveButton->triggerClick();

    auto* question = waitForModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), juce::translate ("File already exists"));
    EXPECT_TRUE (savedFiles.isEmpty()) << "not before the overwrite is confirmed";
    question->triggerButtonClick (juce::translate ("Overwrite"));

    ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                          { return savedFiles.size() == 1; },
                                          3000));
    EXPECT_EQ (savedFiles[0], root.getChildFile ("User/u.vsp"));
}

TEST_F (PresetCommandsTest, FailedSaveShowsTheErrorAndChangesNothing)
{
    makePreset ("User/u.vsp");
    selectPreset (root.getChildFile ("User/u.vsp"));
    const auto labelBefore = box.label.getText();
    const auto selectedBefore = box.selectedItemId;

    // Only the result changes; the save callback is still called and returns this failure.
    saveResult = juce::Result::fail ("The preset was not saved");
    commands.saveToFile (root.getChildFile ("User/new.vsp"));

    auto* alert = waitForModal<juce::AlertWindow>();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Could not save preset");
    // Three parts are joined: the title, the text of the failed result and the note for a target
    // that did not exist.
    EXPECT_EQ (alert->getDescription(), "Could not save preset. The preset was not saved. No file was written.");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::NoIcon);

    EXPECT_EQ (box.label.getText(), labelBefore);
    EXPECT_EQ (box.selectedItemId, selectedBefore);
    EXPECT_TRUE (currentPresetPaths.isEmpty());
    EXPECT_EQ (deliveredChanges(), 0);

    alert->triggerButtonClick (juce::translate ("OK"));
    EXPECT_TRUE (test::pumpMessagesUntil ([]
                                          { return test::findModal<juce::AlertWindow>() == nullptr; },
                                          3000));
}

// Saving changes the label and the current file at once but does not move the tick in the menu
// that is already built. In the text form an item is its name and id, with "*" for the tick: first
// "u:1*,v:2", then after a refresh "u:1,v:2*".
TEST_F (PresetCommandsTest, SavedPresetShowsAtOnceAndIsTickedFromTheNextBuild)
{
    makePreset ("User/u.vsp");
    selectPreset (root.getChildFile ("User/u.vsp"));

    const auto saved = root.getChildFile ("User/v.vsp");
    commands.saveToFile (saved);

    EXPECT_EQ (box.label.getText(), "v");
    EXPECT_EQ (box.getCurrentFile(), saved.getFullPathName());
    EXPECT_EQ (test::describeMenu (box.menu), "User{u:1*,v:2},---,Open presets folder:99999");
    box.refresh (false);
    EXPECT_EQ (test::describeMenu (box.menu), "User{u:1,v:2*},---,Open presets folder:99999");
}

// The box can select only what it lists, so a file elsewhere sets the label and leaves nothing
// selected. The path is still reported, so the caller knows which preset is current.
TEST_F (PresetCommandsTest, SavingOutsideThePresetsTreeShowsTheNameWithNothingSelected)
{
    makePreset ("User/u.vsp");
    box.refresh (false);

    const auto outside = test::getSettingsBase().getChildFile ("Elsewhere/Out.vsp");
    ASSERT_TRUE (outside.getParentDirectory().createDirectory().wasOk());
    commands.saveToFile (outside);

    EXPECT_EQ (box.label.getText(), "Out");
    // Nothing selected is 0 here, while a deleted selection leaves -1.
    EXPECT_EQ (box.selectedItemId, 0);
    EXPECT_EQ (box.getCurrentFile(), "");
    EXPECT_EQ (currentPresetPaths, juce::StringArray (outside.getFullPathName()));
}

TEST_F (PresetCommandsTest, PrevAndNextStepTheBoxAndAskForALoad)
{
    selectPreset (makePreset ("a.vsp"));
    makePreset ("b.vsp");
    // The second preset was made after the box had scanned, so it has to be listed before
    // stepping. The selection stays on "a".
    box.refresh (false);

    commands.onNextPresetClicked();
    EXPECT_EQ (box.label.getText(), "b");
    EXPECT_EQ (deliveredChanges(), 1);

    commands.onPrevPresetClicked();
    EXPECT_EQ (box.label.getText(), "a");
    EXPECT_EQ (deliveredChanges(), 1);

    // From the first preset a step back goes to the last one. With two presets that is "b", the
    // same one a step forward would give.
    commands.onPrevPresetClicked();
    EXPECT_EQ (box.label.getText(), "b") << "wraps";
    EXPECT_EQ (deliveredChanges(), 1);
}

// The move happens on the answer, the rescan later by a timer. In between the box has no valid
// selection but still shows the old name, and no change is sent, so nothing is loaded.
TEST_F (PresetCommandsTest, DeleteConfirmedMovesTheFileToTheTrashAndRescansLater)
{
    const auto preset = makePreset ("Factory/Bass/Deep Sub.vsp");
    makePreset ("User/u.vsp");
    selectPreset (preset);

    commands.onDeletePresetClicked();

    auto* question = waitForModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Delete Preset");
    EXPECT_EQ (question->getDescription(), "Delete Preset. Are you sure you want to delete Deep Sub?");
    EXPECT_EQ (question->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
    EXPECT_TRUE (preset.existsAsFile()) << "nothing happens before the answer";

    question->triggerButtonClick (juce::translate ("OK"));
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return ! preset.exists(); },
                                          3000));

    // The trash is flat: the file lies directly in "files" without its Factory/Bass folders, and
    // its record lies in "info" under the same name plus ".trashinfo".
    EXPECT_TRUE (trash.getChildFile ("files/Deep Sub.vsp").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/Deep Sub.vsp.trashinfo").existsAsFile());
    EXPECT_EQ (box.selectedItemId, -1);
    EXPECT_EQ (box.label.getText(), "Deep Sub") << "the label keeps the deleted name";
    EXPECT_EQ (deliveredChanges(), 0);

    // Ids start at 1, so one remaining preset makes the next free id 2. Before the rescan, with
    // two presets listed, it was 3.
    EXPECT_TRUE (test::pumpMessagesUntil ([this]
                                          { return box.nextItemId == 2; },
                                          5000));
    // Only the file was moved, so the emptied Bass folder is still there and is listed with no
    // items.
    EXPECT_EQ (test::describeMenu (box.menu), "Factory{Bass{}},User{u:1},---,Open presets folder:99999");
}

// The question needs text that can be shown, but the move needs the exact bytes. The invalid byte
// appears as the replacement character U+FFFD in the question only, and the file in the trash
// keeps its original byte.
TEST_F (PresetCommandsTest, DeletingAPresetWhoseNameIsNotUtf8AsksWithItsReadableNameAndMovesTheRealFile)
{
    struct Case
    {
        std::string bytes;
        const char* shownName;
        std::string trashedName;
    };

    const Case cases[] = {
        { "caf\xe9.vsp", "caf\xef\xbf\xbd", "caf\xe9.vsp" },
        { "Dir\xe9/inner.vsp", "inner", "inner.vsp" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (juce::CharPointer_UTF8 (c.shownName)));
        const auto rawPath = root.getFullPathName().toStdString() + "/" + c.bytes;
        std::filesystem::create_directories (std::filesystem::path (rawPath).parent_path());
        std::ofstream (rawPath, std::ios::binary) << "<ZerfalSpheres_SETTINGS/>";
        box.refresh (false);
        const auto path = juce::String (juce::CharPointer_UTF8 (rawPath.data()), juce::CharPointer_UTF8 (rawPath.data() + rawPath.size()));
        // Ids follow the order of presetPaths and start at 1, so index 0 has id 1. A path that is
        // not listed gives -1 + 1 = 0, no preset, and the next check stops the test.
        box.selectItemById (box.presetPaths.indexOf (path) + 1);
        ASSERT_EQ (box.getCurrentFile(), path);

        commands.onDeletePresetClicked();
        auto* question = waitForModal<juce::AlertWindow>();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getDescription(), "Delete Preset. Are you sure you want to delete " + juce::String (juce::CharPointer_UTF8 (c.shownName)) + "?");
        question->triggerButtonClick (juce::translate ("OK"));
        // Looked up through std::filesystem with the raw bytes, independently of how juce strings
        // treat the name.
        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return ! std::filesystem::exists (rawPath); },
                                              3000));
        EXPECT_TRUE (std::filesystem::is_regular_file (trash.getFullPathName().toStdString() + "/files/" + c.trashedName));
        test::closeAllModals();
    }
}

TEST_F (PresetCommandsTest, CancelledDeleteKeepsEverything)
{
    const auto preset = makePreset ("User/u.vsp");
    selectPreset (preset);

    commands.onDeletePresetClicked();
    auto* question = waitForModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    question->triggerButtonClick (juce::translate ("Cancel"));
    test::pumpMessagesUntil ([]
                             { return test::findModal<juce::AlertWindow>() == nullptr; },
                             3000);
    test::pumpMessages (50);

    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_EQ (box.getCurrentFile(), preset.getFullPathName());
    // A running timer would mean that a rescan had been scheduled, which only a confirmed deletion
    // does.
    EXPECT_FALSE (box.isTimerRunning());
    // Not even the empty trash folder is created.
    EXPECT_FALSE (trash.exists());
}

// The selection is read when OK is pressed, not when the question opens. The box is moved from
// first to second in between, so second goes to the trash and first stays.
TEST_F (PresetCommandsTest, DeleteTakesTheSelectionOfTheMomentOfConfirmation)
{
    const auto first = makePreset ("User/first.vsp");
    const auto second = makePreset ("User/second.vsp");
    selectPreset (first);

    commands.onDeletePresetClicked();
    auto* question = waitForModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);

    box.selectPreset (second.getFullPathName(), false);
    question->triggerButtonClick (juce::translate ("OK"));
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return ! second.exists(); },
                                          3000));

    EXPECT_TRUE (first.existsAsFile());
    EXPECT_FALSE (second.exists());
    EXPECT_TRUE (trash.getChildFile ("files/second.vsp").existsAsFile());
}

// With no selection the name in the question is empty and there is no file to move, but the
// confirmed answer still starts the timer for the rescan.
TEST_F (PresetCommandsTest, DeleteWithNothingSelectedMovesNothingButStillRescans)
{
    const auto preset = makePreset ("User/u.vsp");
    box.refresh (false);

    EXPECT_EQ (commands.getDeleteMessage(), "Are you sure you want to delete ?");

    commands.onDeletePresetClicked();
    auto* question = waitForModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);
    question->triggerButtonClick (juce::translate ("OK"));
    ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                          { return box.isTimerRunning(); },
                                          3000));

    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_FALSE (trash.getChildFile ("files").exists());
}

TEST_F (PresetCommandsTest, DeleteAnswerAfterTheCommandsAreGoneDoesNothing)
{
    const auto preset = makePreset ("User/u.vsp");
    selectPreset (preset);

    auto shortLived = std::make_unique<PresetCommands> (
        box, settings, [] (const juce::File&)
        { return juce::Result::ok(); },
        [] (const juce::String&) {});
    shortLived->onDeletePresetClicked();
    auto* question = waitForModal<juce::AlertWindow>();
    ASSERT_NE (question, nullptr);

    // Destroyed while the question is open. The answer then arrives with no commands left to act
    // on it, so no file is moved and no timer started.
    shortLived.reset();
    question->triggerButtonClick (juce::translate ("OK"));
    test::pumpMessagesUntil ([]
                             { return test::findModal<juce::AlertWindow>() == nullptr; },
                             3000);
    test::pumpMessages (50);

    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_FALSE (box.isTimerRunning());
}

// The length of the delete text, 32, includes the space at its end. The preset's name is added
// straight after it, so without that space the two would run together.
TEST_F (PresetCommandsTest, DialogTextsHaveTheirFixedLengths)
{
    EXPECT_EQ (PresetCommands::saveChooserTitle.length(), 11);
    EXPECT_EQ (PresetCommands::saveChooserPattern, "*.vsp");
    EXPECT_EQ (PresetCommands::saveErrorTitle.length(), 21);
    EXPECT_EQ (PresetCommands::deleteTitle.length(), 13);
    EXPECT_EQ (PresetCommands::deleteText.length(), 32);
    EXPECT_EQ (PresetCommands::saveChooserFlags, 134);
}

// Calls moveFileToTrash directly, with no box and no dialogs. The move is synchronous, so no
// messages need pumping.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::clearSettingsBase();
        trash = temporaryTrash.folder;
    }

    juce::File makeFile (const juce::String& relativePath)
    {
        auto file = test::getSettingsBase().getChildFile (relativePath);
        EXPECT_TRUE (file.create().wasOk());
        // Each file contains its own relative path, so its content still tells where it came from
        // after it has been moved or renamed.
        EXPECT_TRUE (file.replaceWithText (relativePath));
        return file;
    }

    juce::String readInfo (const juce::String& trashName) const
    {
        return trash.getChildFile ("info/" + trashName + ".trashinfo").loadFileAsString();
    }

    const TemporaryTrash temporaryTrash {};
    juce::File trash;
};

TEST_F (TrashTest, TrashedFileKeepsItsContentAndRecordsWhereItCameFrom)
{
    // The name has a space, a two-byte character and a percent sign, all of which have to be
    // escaped in the recorded path. The file in the trash keeps the name unescaped.
    const auto name = juce::String (juce::CharPointer_UTF8 ("My Preset \xc3\xa9%.vsp"));
    const auto file = makeFile ("Presets/" + name);
    const auto originalPath = file.getFullPathName();

    ASSERT_TRUE (moveFileToTrash (file));

    EXPECT_FALSE (file.exists());
    const auto trashed = trash.getChildFile ("files").getChildFile (file.getFileName());
    ASSERT_TRUE (trashed.existsAsFile());
    EXPECT_EQ (trashed.loadFileAsString(), "Presets/" + name);

    const auto info = juce::StringArray::fromLines (readInfo (file.getFileName()));
    ASSERT_GE (info.size(), 3);
    EXPECT_EQ (info[0], "[Trash Info]");
    // The order of the replacements matters. Spaces become "%20" first, and then only a percent
    // sign followed by a dot is escaped, so those in "%20" are left alone. The last part ends up
    // as "My%20Preset%20%C3%A9%25.vsp".
    EXPECT_EQ (info[1], "Path=" + originalPath.replace (" ", "%20").replace ("%.", "%25.").replace (juce::CharPointer_UTF8 ("\xc3\xa9"), "%C3%A9"));
    EXPECT_TRUE (info[2].startsWith ("DeletionDate="));
    // The time differs on each run, so only its shape is checked. "DeletionDate=" takes 13
    // characters, which puts the first dash of the date at 13 + 4 = 17 and the "T" at 13 + 10 =
    // 23.
    EXPECT_EQ (info[2].length(), juce::String ("DeletionDate=2026-12-27T16:21:11").length());
    EXPECT_EQ (info[2][17], '-');
    EXPECT_EQ (info[2][23], 'T');
}

// The trash is flat, so equal names from different folders collide. The second gets " (2)" before
// its ending, the first is left untouched, and the info file uses the same new name while its path
// still gives the original place.
TEST_F (TrashTest, SameNameTwiceGetsASecondName)
{
    const auto first = makeFile ("A/Bass.vsp");
    const auto second = makeFile ("B/Bass.vsp");

    ASSERT_TRUE (moveFileToTrash (first));
    ASSERT_TRUE (moveFileToTrash (second));

    EXPECT_EQ (trash.getChildFile ("files/Bass.vsp").loadFileAsString(), "A/Bass.vsp");
    EXPECT_EQ (trash.getChildFile ("files/Bass (2).vsp").loadFileAsString(), "B/Bass.vsp");
    EXPECT_TRUE (readInfo ("Bass (2).vsp").contains ("Path=" + second.getFullPathName()));
}

// A failed move returns false and leaves no trace: the trash folder is not created for a file that
// does not exist.
TEST_F (TrashTest, MissingFileMovesNothing)
{
    EXPECT_FALSE (moveFileToTrash (test::getSettingsBase().getChildFile ("missing.vsp")));
    EXPECT_FALSE (trash.exists());
}
} // namespace
