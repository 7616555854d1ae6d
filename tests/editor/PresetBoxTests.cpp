/*
 * Runs a ComboboxSubmenu against a real folder tree in a cleared settings area and compares the
 * menu, ids, label and change messages that result. A typical test writes preset files, has the
 * box scan them with refresh or selectPreset, acts on the box and compares its menu as one line of
 * text. Item ids count from 1 in the order of the walk, so id n is entry n - 1 of presetPaths, and
 * both shift when a rescan finds other files. Change messages come through the message loop, which
 * has to be pumped before they are counted. Later tests alter the tree behind the box's back and
 * set folder times by hand to steer whether it scans again.
 */
#include "editor/presets/ComboboxSubmenu.h"
#include "tests/editor/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using wendle::ComboboxSubmenu;

// GoogleTest builds a new fixture, and with it a new box, for each test. Files on disk outlive the
// fixture, so SetUp has to clear them.
class PresetBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing comes before the store is asked for its folder, so that root names a folder
        // that stands afterwards. If it does not, the fatal assertion makes GoogleTest skip the
        // test body.
        test::clearSettingsBase();
        root = SettingsStore().getPresetsFolder();
        ASSERT_TRUE (root.isDirectory());
        box.addChangeListener (&changes);
        // Records the request so that a test can read it back. The lambda may hold this because
        // box and revealed live in the same fixture.
        box.revealFolder = [this] (const juce::File& folder)
        { revealed.add (folder); };
    }

    // Unregisters before the modals are closed: onChange may still refer to locals of the test
    // body, which are gone by now. The removal cannot be left to the destructors, because changes
    // is declared after box and so is destroyed before it.
    void TearDown() override
    {
        box.removeChangeListener (&changes);
        test::closeAllModals();
    }

    // Missing parent folders are created along with the file. EXPECT is used because a failing
    // ASSERT returns without a value, which does not compile in a function that returns one.
    juce::File makePreset (const juce::String& relativePath)
    {
        auto file = root.getChildFile (relativePath);
        EXPECT_TRUE (file.create().wasOk());
        EXPECT_TRUE (file.replaceWithText ("<ZerfalSpheres_SETTINGS/>"));
        return file;
    }

    juce::String path (const juce::String& relativePath) const { return root.getChildFile (relativePath).getFullPathName(); }

    /** Delivers the box's pending change messages; returns how many arrived. */
    int deliveredChanges()
    {
        // ChangeBroadcaster merges messages that are still waiting, so a result of 1 means one
        // delivery, not necessarily one send.
        test::pumpMessages (30);
        const auto count = changes.count;
        // Resetting here makes the next call report just what arrived after this one.
        changes.count = 0;
        return count;
    }

    // This tree yields a:1, b:2, c:3, f:4, u:5, r:6, because folders come before files at each
    // level and are walked to the bottom first. The ids written out in the tests that use it rest
    // on this, so a file added here would shift them.
    void makeFactoryUserTree()
    {
        makePreset ("Factory/Bass/a.vsp");
        makePreset ("Factory/Bass/b.vsp");
        makePreset ("Factory/Lead/c.vsp");
        makePreset ("Factory/f.vsp");
        makePreset ("User/u.vsp");
        makePreset ("r.vsp");
    }

    juce::File root;
    ComboboxSubmenu box;
    test::ChangeRecorder changes;
    juce::Array<juce::File> revealed;
};

TEST_F (PresetBoxTest, MenuFollowsTheFolderTreeDepthFirst)
{
    makeFactoryUserTree();
    box.refresh (false);

    // In this text a submenu is name{...}, an item is text:id, a star after the id marks the tick,
    // and --- is the separator.
    EXPECT_EQ (test::describeMenu (box.menu),
               "Factory{Bass{a:1,b:2},Lead{c:3},f:4},User{u:5},r:6,---,Open presets folder:99999");
    // The next free id, one past the last preset: six presets take 1 to 6.
    EXPECT_EQ (box.nextItemId, 7);
    EXPECT_EQ (box.presetPaths,
               juce::StringArray (path ("Factory/Bass/a.vsp"), path ("Factory/Bass/b.vsp"), path ("Factory/Lead/c.vsp"), path ("Factory/f.vsp"), path ("User/u.vsp"), path ("r.vsp")));
    EXPECT_TRUE (box.menuBuilt);
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (PresetBoxTest, ItemsSortNaturallyAndOnlyPresetFilesAreListed)
{
    // The names tell the rules apart. Plain text order would put Preset 10 before Preset 2, and
    // case-sensitive order would put preset 1 last. My.Lead loses just its final extension, a bare
    // .vsp keeps its whole name, and .VSPX does not count as a preset. A folder ending in .vsp is
    // still a submenu, and an empty folder is listed too.
    makePreset ("Preset 10.vsp");
    makePreset ("Preset 2.vsp");
    makePreset ("preset 1.vsp");
    makePreset ("My.Lead.vsp");
    makePreset (".vsp");
    makePreset ("notes.txt");
    makePreset ("Preset 3.VSPX");
    ASSERT_TRUE (root.getChildFile ("Folder.vsp").createDirectory().wasOk());
    ASSERT_TRUE (root.getChildFile ("Empty").createDirectory().wasOk());

    box.refresh (false);

    EXPECT_EQ (test::describeMenu (box.menu),
               "Empty{},Folder.vsp{},.vsp:1,My.Lead:2,preset 1:3,Preset 2:4,Preset 10:5,---,Open presets folder:99999");
}

TEST_F (PresetBoxTest, EmptyFolderOffersOnlyTheFolderItemAndStepsSelectNothing)
{
    box.refresh (false);
    // The separator before the folder item has nothing to separate, and the menu drops it.
    EXPECT_EQ (test::describeMenu (box.menu), "Open presets folder:99999");

    // Leftover text makes the clearing visible: with no preset to step to, the step empties the
    // label, leaves no current file and still sends a change.
    box.label.setText ("Something", juce::dontSendNotification);
    box.selectNext();
    EXPECT_EQ (box.label.getText(), "");
    EXPECT_EQ (box.getCurrentFile(), "");
    EXPECT_EQ (deliveredChanges(), 1);

    box.label.setText ("Something", juce::dontSendNotification);
    box.selectPrevious();
    EXPECT_EQ (box.label.getText(), "");
    EXPECT_EQ (deliveredChanges(), 1);
}

TEST_F (PresetBoxTest, OpenPresetsFolderRevealsTheRootAndChangesNothingElse)
{
    makeFactoryUserTree();
    box.selectPreset (path ("User/u.vsp"), true);
    const auto menuBefore = test::describeMenu (box.menu);

    // The folder item acts as a command, not a selection: u stays selected as id 5 and listeners
    // hear nothing.
    box.selectItemById (ComboboxSubmenu::OpenPresetsFolderItemId);

    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (revealed[0], root);
    EXPECT_EQ (box.label.getText(), "u");
    EXPECT_EQ (box.selectedItemId, 5);
    EXPECT_EQ (test::describeMenu (box.menu), menuBefore);
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (PresetBoxTest, SelectingAnItemRebuildsTicksShowsTheNameAndSendsOneChange)
{
    makeFactoryUserTree();
    box.refresh (false);

    juce::StringArray filesSeenByListener;
    // Reads the current file at the moment of delivery, which shows that the new selection is in
    // place before listeners are told.
    changes.onChange = [&]
    { filesSeenByListener.add (box.getCurrentFile()); };

    // A choice by id ticks its item at once, so c:3 turns into c:3* with no further refresh by the
    // test.
    box.selectItemById (3);

    EXPECT_EQ (box.label.getText(), "c");
    EXPECT_EQ (box.getCurrentFile(), path ("Factory/Lead/c.vsp"));
    EXPECT_EQ (test::describeMenu (box.menu),
               "Factory{Bass{a:1,b:2},Lead{c:3*},f:4},User{u:5},r:6,---,Open presets folder:99999");
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_EQ (filesSeenByListener, juce::StringArray (path ("Factory/Lead/c.vsp")));
}

TEST_F (PresetBoxTest, SelectPresetByPathFindsExactPathsOnly)
{
    makeFactoryUserTree();
    // Lies in the settings area but above the presets folder, so the file exists and yet cannot be
    // listed.
    const auto outside = test::getSettingsBase().getChildFile ("Outside.vsp");
    ASSERT_TRUE (outside.replaceWithText ("x"));

    struct Case
    {
        juce::String path;
        juce::String label;
        int selectedItemId;
    };

    // Three outcomes: a path spelled exactly as listed gives its id, an existing file that is not
    // listed under that spelling gives 0, and a missing file, a folder or an empty path gives -1.
    // The label is taken from the path in each case, whether or not a file was found.
    const Case cases[] = {
        { path ("User/u.vsp"), "u", 5 },
        { root.getFullPathName() + "/Factory//Bass/../Bass/b.vsp", "b", 0 }, // names the file, but not as listed
        { path ("user/U.vsp"), "U", -1 }, // another name on a case-sensitive system
        { outside.getFullPathName(), outside.getFileNameWithoutExtension(), 0 },
        { path ("gone.vsp"), "gone", -1 },
        { path ("Factory"), "Factory", -1 },
        { "", "", -1 },
    };

    for (const auto& c : cases)
    {
        // Drops the id left by the previous case, so that a 5 or a 0 must have been set by this
        // call.
        box.selectedItemId = -1;
        box.selectPreset (c.path, false);
        EXPECT_EQ (box.label.getText(), c.label) << c.path;
        EXPECT_EQ (box.selectedItemId, c.selectedItemId) << c.path;
    }

    // selectPreset shows a preset without announcing it, unlike selectItemById and the steps.
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (PresetBoxTest, FirstSelectPresetBuildsTheMenuAndTicksFromTheNextBuild)
{
    makeFactoryUserTree();

    // No menu exists yet, so this call builds one. Ticks are set during a build from the selection
    // held at that time, and f is selected only afterwards, so item 4 has no star yet.
    box.selectPreset (path ("Factory/f.vsp"), false);
    EXPECT_TRUE (box.menuBuilt);
    EXPECT_EQ (box.selectedItemId, 4);
    EXPECT_EQ (test::describeMenu (box.menu),
               "Factory{Bass{a:1,b:2},Lead{c:3},f:4},User{u:5},r:6,---,Open presets folder:99999");

    makePreset ("User/v.vsp");
    // The rebuild in this call still finds f selected and ticks it as 4; then v is selected as 6,
    // and r has moved from 6 to 7. The star reaches v with the refresh below.
    box.selectPreset (path ("User/v.vsp"), true);
    EXPECT_EQ (box.label.getText(), "v");
    EXPECT_EQ (box.selectedItemId, 6);
    EXPECT_EQ (test::describeMenu (box.menu),
               "Factory{Bass{a:1,b:2},Lead{c:3},f:4*},User{u:5,v:6},r:7,---,Open presets folder:99999");

    box.refresh (false);
    EXPECT_EQ (test::describeMenu (box.menu),
               "Factory{Bass{a:1,b:2},Lead{c:3},f:4},User{u:5,v:6*},r:7,---,Open presets folder:99999");
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (PresetBoxTest, InitSelectsTheFirstItemWhateverItIs)
{
    makeFactoryUserTree();

    // No file has this name. The label keeps it while item 1, here a, counts as selected, which is
    // why the next step goes to b and not to a.
    box.selectPreset ("Init", false);
    EXPECT_EQ (box.label.getText(), "Init");
    EXPECT_EQ (box.selectedItemId, 1);

    box.selectNext();
    EXPECT_EQ (box.selectedItemId, 2);
    EXPECT_EQ (box.label.getText(), "b");
    EXPECT_EQ (deliveredChanges(), 1);
}

TEST_F (PresetBoxTest, NextAndPreviousWrapOverThePresetItems)
{
    makeFactoryUserTree();
    box.refresh (false);

    struct Step
    {
        int from;
        bool next;
        int to;
    };

    // Six presets give ids 1 to 6, so going back from 1 must land on 6 and going on from 6 must
    // land on 1. Ids run through the whole tree, so 3 to 4 leaves Lead for f, and 5 to 4 goes from
    // User back to Factory.
    const Step steps[] = {
        { 1, false, 6 }, // not the "Open presets folder" item
        { 6, true, 1 },
        { 3, true, 4 }, // across folders
        { 5, false, 4 },
        { 4, true, 5 },
    };

    for (const auto& step : steps)
    {
        // Sets the starting id alone; the file still belongs to the previous step, so the check on
        // getCurrentFile shows that the step updated it.
        box.selectedItemId = step.from;

        if (step.next)
            box.selectNext();
        else
            box.selectPrevious();

        EXPECT_EQ (box.selectedItemId, step.to) << step.from << (step.next ? " next" : " previous");
        // Ids start at 1 and the array at 0, hence the - 1.
        EXPECT_EQ (box.getCurrentFile(), box.presetPaths[step.to - 1]);
        EXPECT_EQ (deliveredChanges(), 1);
    }
}

TEST_F (PresetBoxTest, DeferredRebuildSelectsNothingAndRescansLater)
{
    makeFactoryUserTree();
    box.selectPreset (path ("User/u.vsp"), true);

    ASSERT_TRUE (juce::File (path ("User/u.vsp")).deleteFile());
    // Passing true drops the selection at once but leaves the listing to a timer. Until that
    // fires, the label still shows u and nextItemId is still 7 from the old scan.
    box.refresh (true);

    EXPECT_EQ (box.selectedItemId, -1);
    EXPECT_EQ (box.getCurrentFile(), "");
    EXPECT_EQ (box.label.getText(), "u");
    EXPECT_EQ (box.nextItemId, 7) << "the rebuild waits";

    // Five presets are left after the delete, so the rebuild is done once nextItemId reads 6.
    // Messages have to run meanwhile, or the timer could not fire.
    EXPECT_TRUE (test::pumpMessagesUntil ([this]
                                          { return box.nextItemId == 6; },
                                          5000));
    // User stays as an empty submenu, r moves up from 6 to 5, and nothing is ticked because
    // nothing is selected.
    EXPECT_EQ (test::describeMenu (box.menu),
               "Factory{Bass{a:1,b:2},Lead{c:3},f:4},User{},r:5,---,Open presets folder:99999");
    EXPECT_EQ (box.label.getText(), "u");
    EXPECT_FALSE (box.isTimerRunning());
    EXPECT_EQ (deliveredChanges(), 0);

    juce::StringArray filesSeenByListener;
    changes.onChange = [&]
    { filesSeenByListener.add (box.getCurrentFile()); };

    // A step forward from -1 lands on 0, which is no preset: the label is emptied and listeners
    // get one change with an empty file. The following step goes from 0 to 1.
    box.selectNext();
    EXPECT_EQ (box.selectedItemId, 0);
    EXPECT_EQ (box.label.getText(), "");
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_EQ (filesSeenByListener, juce::StringArray (""));

    box.selectNext();
    EXPECT_EQ (box.selectedItemId, 1);
    EXPECT_EQ (box.label.getText(), "a");

    // Back from 1 wraps to the last id, which is 5 now that u is gone.
    box.selectPrevious();
    EXPECT_EQ (box.selectedItemId, 5);
    EXPECT_EQ (box.label.getText(), "r");
}

TEST_F (PresetBoxTest, PreviousAfterADeleteSelectsTheLastItem)
{
    makeFactoryUserTree();
    box.selectPreset (path ("Factory/f.vsp"), true);
    // No file is deleted here; this call alone puts the box into its state after a delete, with -1
    // selected. A step back from there goes to the last preset, 6, whereas a step forward would
    // stop at 0 first.
    box.refresh (true);

    box.selectPrevious();
    EXPECT_EQ (box.selectedItemId, 6);
    EXPECT_EQ (box.label.getText(), "r");
}

TEST_F (PresetBoxTest, FolderReachedThroughALinkListsItsResolvedPaths)
{
    const auto elsewhere = test::getSettingsBase().getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.getChildFile ("Pads").createDirectory().wasOk());
    ASSERT_TRUE (elsewhere.getChildFile ("Pads/p.vsp").replaceWithText ("x"));
    // The link stands in the presets folder as Linked and points outside it. The menu shows the
    // target's name, Elsewhere, and presetPaths holds the target's path, so a path spelled through
    // Linked is not among the listed ones.
    ASSERT_TRUE (elsewhere.createSymbolicLink (root.getChildFile ("Linked"), true));

    box.refresh (false);

    EXPECT_EQ (test::describeMenu (box.menu), "Elsewhere{Pads{p:1}},---,Open presets folder:99999");
    EXPECT_EQ (box.presetPaths, juce::StringArray (elsewhere.getChildFile ("Pads/p.vsp").getFullPathName()));
}

TEST_F (PresetBoxTest, LinksBackUpTheTreeAreCutAndEachPresetIsListedOnce)
{
    makePreset ("Factory/Bass/a.vsp");
    makePreset ("Factory/f.vsp");
    makePreset ("User/u.vsp");

    // Back to the root, to the folder holding the link, and to a grandparent.
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("User/loop"), root.getFullPathName(), false));
    // A relative target counts from the folder that holds the link, so "." is User itself, and
    // "../.." below is the presets folder.
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("User/self"), ".", false));
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("Factory/Bass/up"), "../..", false));

    // Following any of these links would lead into a folder the walk is still inside, and so never
    // end. A cut link leaves no trace in the menu, not even an empty submenu.
    box.refresh (false);

    EXPECT_EQ (test::describeMenu (box.menu), "Factory{Bass{a:1},f:2},User{u:3},---,Open presets folder:99999");
    EXPECT_EQ (box.presetPaths, juce::StringArray (path ("Factory/Bass/a.vsp"), path ("Factory/f.vsp"), path ("User/u.vsp")));
}

TEST_F (PresetBoxTest, LinkToASiblingFolderIsStillFollowedUntilItLoops)
{
    makePreset ("Factory/Bass/a.vsp");
    makePreset ("User/u.vsp");
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("User/Shared"), "../Factory", false));
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("Factory/Bass/back"), "../../User", false));

    // The cut looks at the folders on the current branch, not at those seen anywhere before.
    // Factory, Bass, back leads to User, where Shared points to Factory again and is cut. User,
    // Shared leads to Factory and Bass, where back is cut. Two files therefore take four ids.
    box.refresh (false);

    // Each link is followed once from the other side; the link back inside it
    // would lead to a folder already being walked, and is cut.
    EXPECT_EQ (test::describeMenu (box.menu),
               "Factory{Bass{User{u:1},a:2}},User{Factory{Bass{a:3}},u:4},---,Open presets folder:99999");
}

TEST_F (PresetBoxTest, ClickOpensTheMenuAndAChosenItemIsSelected)
{
    makePreset ("a.vsp");
    makePreset ("b.vsp");
    box.refresh (false);

    // The size matters below: the menu must be at least as wide as the box, 118.
    box.setBounds (0, 0, 118, 25);
    box.addToDesktop (0);
    box.setVisible (true);

    const auto event = test::makeMouseEvent (box, { 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    box.mouseDown (event);

    auto* menuWindow = test::findModal<juce::Component>();
    // The menu may not be up yet when mouseDown returns, so the search is repeated while messages
    // run.
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return (menuWindow = test::findModal<juce::Component>()) != nullptr; },
                                          2000));
    EXPECT_GE (menuWindow->getWidth(), 118);

    // Second item, through the menu's own keyboard handling.
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // Nothing is highlighted when the menu opens, so the first press reaches item 1 and this one
    // item 2.
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_TRUE (test::pumpMessagesUntil ([this]
                                          { return box.selectedItemId == 2; },
                                          2000));
    EXPECT_EQ (box.label.getText(), "b");
    EXPECT_EQ (deliveredChanges(), 1);

    // Dismissed: nothing changes.
    box.mouseDown (event);
    ASSERT_TRUE (test::pumpMessagesUntil ([]
                                          { return test::findModal<juce::Component>() != nullptr; },
                                          2000));
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages (50);
    EXPECT_EQ (box.selectedItemId, 2);
    EXPECT_EQ (deliveredChanges(), 0);

    // A click handler replaces the menu.
    int handled = 0;
    box.clickHandler = [&] (const juce::MouseEvent&)
    { ++handled; };
    box.mouseDown (event);
    test::pumpMessages (50);
    // One click gives one call, and no menu opens besides.
    EXPECT_EQ (handled, 1);
    EXPECT_EQ (test::findModal<juce::Component>(), nullptr);

    box.removeFromDesktop();
}

TEST_F (PresetBoxTest, ChoiceFromAMenuOpenDuringARescanSelectsTheShownFile)
{
    for (const auto* name : { "a.vsp", "b.vsp", "c.vsp", "d.vsp" })
        makePreset (name);

    box.refresh (false);
    box.setBounds (0, 0, 118, 25);
    box.addToDesktop (0);
    box.setVisible (true);
    // An open menu closes once no window of the process has the focus.
    box.setWantsKeyboardFocus (true);
    box.grabKeyboardFocus();
    test::pumpMessages (100);

    juce::StringArray filesSeenByListener;
    changes.onChange = [&]
    { filesSeenByListener.add (box.getCurrentFile()); };

    // The menu has no submenus, so downKeys is also the id of the chosen item as shown. An empty
    // file with numChanges 0 stands for a choice that selects nothing.
    struct Case
    {
        int downKeys;
        juce::String label;
        juce::String file;
        int numChanges;
    };

    // Shown: a:1, b:2, c:3, d:4. Listed by the time of the choice: b:1, c:2, d:3.
    const Case cases[] = {
        { 3, "c", path ("c.vsp"), 1 },
        { 4, "d", path ("d.vsp"), 1 },
        { 1, "a (not found)", "", 0 }, // the deleted file itself: nothing is selected or loaded, and the label says so
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("item " + juce::String (c.downKeys));
        // Puts back the file that the previous round deleted, so that the ids are a:1 to d:4 again
        // and nextItemId is 5.
        makePreset ("a.vsp");
        box.refresh (false);
        ASSERT_EQ (box.nextItemId, 5);

        box.mouseDown (test::makeMouseEvent (box, { 10.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
        juce::Component* menuWindow = nullptr;
        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return (menuWindow = test::findModal<juce::Component>()) != nullptr; },
                                              2000));

        // Deleted while the menu is up, and the deferred rescan done before the
        // choice. Its timer is fired at once: the menu would not stay open for
        // a second while other tests' windows take the display's focus.
        ASSERT_TRUE (juce::File (path ("a.vsp")).deleteFile());
        box.refresh (true);
        box.timerCallback();
        // The box now lists b:1, c:2, d:3 while the window still shows the old ids. Read against
        // the new list, a choice of 3 would load d instead of c, and 4 would lie past the end, so
        // the choice has to be resolved by what the menu showed.
        ASSERT_EQ (box.nextItemId, 4);
        menuWindow = test::findModal<juce::Component>();
        ASSERT_NE (menuWindow, nullptr);

        for (int i = 0; i < c.downKeys; ++i)
            menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

        // Merely waits for the choice to take effect; the assertion on the count decides. With no
        // change expected, the wait ends as soon as the menu has closed.
        test::pumpMessagesUntil ([&]
                                 { return filesSeenByListener.size() == c.numChanges && test::findModal<juce::Component>() == nullptr; },
                                 2000);
        // Leaves time for a surplus change to arrive, which the exact count then catches.
        test::pumpMessages (30);
        ASSERT_EQ (filesSeenByListener.size(), c.numChanges);

        if (c.numChanges > 0)
        {
            EXPECT_EQ (filesSeenByListener[0], c.file);
        }

        EXPECT_EQ (box.getCurrentFile(), c.file);
        EXPECT_EQ (box.label.getText(), c.label);
        filesSeenByListener.clear();
        changes.count = 0;
    }

    box.removeFromDesktop();
}

TEST_F (PresetBoxTest, MenuResultAfterTheBoxIsGoneIsDropped)
{
    makePreset ("a.vsp");
    auto other = std::make_unique<ComboboxSubmenu>();
    other->refresh (false);
    other->setBounds (0, 0, 118, 25);
    other->addToDesktop (0);
    other->setVisible (true);

    const auto event = test::makeMouseEvent (*other, { 10.0f, 10.0f });
    other->mouseDown (event);
    ASSERT_TRUE (test::pumpMessagesUntil ([]
                                          { return test::findModal<juce::Component>() != nullptr; },
                                          2000));

    // The box goes while its menu is open. The result of the menu comes later through the message
    // loop and must not reach the destroyed box.
    other.reset();

    // The menu may have closed together with the box. If it is still up, an item is chosen, so
    // that there is a result to drop.
    if (auto* menuWindow = test::findModal<juce::Component>())
    {
        menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    test::pumpMessages (100);
    EXPECT_EQ (test::findModal<juce::Component>(), nullptr);
}

TEST_F (PresetBoxTest, LibraryOptionsShapeTheScan)
{
    makeFactoryUserTree();
    makePreset ("Other/o.vsp");
    ASSERT_TRUE (root.getChildFile ("Factory/Empty").createDirectory().wasOk());

    struct Case
    {
        std::function<void (ComboboxSubmenu&)> configure;
        juce::String expected;
    };

    // The base tree here also has Other and an empty folder in Factory. Excluding User moves r to
    // 6, and hiding folders without presets removes Empty. A single root lists its contents at the
    // top level. Several roots are joined there in the order given, so u comes before a and b.
    const Case cases[] = {
        { [] (ComboboxSubmenu& b)
          { b.excludedFolderNames.add ("User"); },
          "Factory{Bass{a:1,b:2},Empty{},Lead{c:3},f:4},Other{o:5},r:6,---,Open presets folder:99999" },
        { [] (ComboboxSubmenu& b)
          { b.hideFoldersWithoutPresets = true; },
          "Factory{Bass{a:1,b:2},Lead{c:3},f:4},Other{o:5},User{u:6},r:7,---,Open presets folder:99999" },
        { [this] (ComboboxSubmenu& b)
          { b.rootFolder = path ("Factory"); },
          "Bass{a:1,b:2},Empty{},Lead{c:3},f:4,---,Open presets folder:99999" },
        { [this] (ComboboxSubmenu& b)
          { b.rootFolders = { path ("User"), path ("Factory/Bass") }; },
          "u:1,a:2,b:3,---,Open presets folder:99999" },
    };

    for (const auto& c : cases)
    {
        // A new box for each case keeps the options of one from leaking into the next. They are
        // set before refresh because the scan applies them.
        ComboboxSubmenu configured;
        c.configure (configured);
        configured.refresh (false);
        EXPECT_EQ (test::describeMenu (configured.menu), c.expected);
    }
}

TEST_F (PresetBoxTest, LabelFillsTheBoxAndPassesClicksOn)
{
    box.setBounds (0, 0, 118, 25);
    EXPECT_EQ (box.label.getBounds(), juce::Rectangle<int> (0, 0, 118, 25));
    EXPECT_EQ (box.label.findColour (juce::Label::textColourId), juce::Colour (0xffd2d2d2));
    EXPECT_EQ (box.label.getJustificationType(), juce::Justification::centred);

    // Both start as true, so a false must have been written by the call. The label covers the
    // whole box, and if it took the clicks itself, they would not reach the mouseDown that opens
    // the menu.
    bool interceptsSelf = true, interceptsChildren = true;
    box.label.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (interceptsChildren);
}
} // namespace

namespace
{
/** Creates a file under a name given as raw bytes, which need not be UTF-8. */
std::string makeRawFile (const juce::File& folder, const std::string& relativeBytes)
{
    // The path is joined as a byte string, because the given bytes may not form valid text for a
    // juce::String.
    const auto path = folder.getFullPathName().toStdString() + "/" + relativeBytes;
    std::filesystem::create_directories (std::filesystem::path (path).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the content is
    // written before the path is returned.
    std::ofstream (path, std::ios::binary) << "<ZerfalSpheres_SETTINGS/>";
    return path;
}

/** Sets a folder's modification time an hour back, so that a scan after it
    counts as settled, and returns that time. */
std::filesystem::file_time_type ageFolder (const juce::File& folder)
{
    const auto path = std::filesystem::path (folder.getFullPathName().toStdString());
    const auto aged = std::filesystem::file_time_type::clock::now() - std::chrono::hours (1);
    // Call this after the files are in place: adding or removing an entry sets the folder's time
    // anew and would undo it.
    std::filesystem::last_write_time (path, aged);
    return aged;
}
} // namespace

TEST_F (PresetBoxTest, ChoosingOrSteppingToAPresetGoneSinceTheScanLoadsNoNeighbour)
{
    enum class Change
    {
        deleted,
        renamed
    };

    struct Case
    {
        const char* what;
        Change change;
        int selectedBefore;
        juce::String label;
        juce::String current;
        int numChanges;
        juce::String menu;
        std::function<void (ComboboxSubmenu&)> act;
    };

    // The scan gives a:1, b:2, c:3, and then b goes or becomes bb. A choice of 2 must not load c,
    // which has that id after the delete. A step counts from where the held preset stands in the
    // new list: c moves from 3 to 2, so the step back reaches a at 1, while 3 - 1 would give c
    // again.
    const Case cases[] = {
        { "chosen after a delete", Change::deleted, -1, "b (not found)", "", 0, "a:1,c:2,---,Open presets folder:99999", [] (ComboboxSubmenu& b)
          { b.selectItemById (2); } },
        { "chosen after a rename", Change::renamed, -1, "b (not found)", "", 0, "a:1,bb:2,c:3,---,Open presets folder:99999", [] (ComboboxSubmenu& b)
          { b.selectItemById (2); } },
        { "next after a delete", Change::deleted, 1, "c", "c.vsp", 1, "a:1,c:2*,---,Open presets folder:99999", [] (ComboboxSubmenu& b)
          { b.selectNext(); } },
        { "previous after a delete", Change::deleted, 3, "a", "a.vsp", 1, "a:1*,c:2,---,Open presets folder:99999", [] (ComboboxSubmenu& b)
          { b.selectPrevious(); } },
        { "next after a rename", Change::renamed, 1, "bb", "bb.vsp", 1, "a:1,bb:2*,c:3,---,Open presets folder:99999", [] (ComboboxSubmenu& b)
          { b.selectNext(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The previous case removed or renamed b, so each one starts from a fresh tree.
        test::clearSettingsBase();
        ASSERT_TRUE (root.createDirectory().wasOk());

        for (const auto* name : { "a.vsp", "b.vsp", "c.vsp" })
            makePreset (name);

        const auto aged = ageFolder (root);
        box.refresh (false);
        // With nothing selected beforehand, an empty path clears the label and the file left by
        // the previous case.
        box.selectPreset (c.selectedBefore > 0 ? box.presetPaths[c.selectedBefore - 1] : "", false);
        box.selectedItemId = c.selectedBefore;

        // Changed behind the box's back, as another instance would, within
        // one tick of the folder's clock: the box cannot tell from the time.
        if (c.change == Change::deleted)
            ASSERT_TRUE (juce::File (path ("b.vsp")).deleteFile());
        else
            ASSERT_TRUE (juce::File (path ("b.vsp")).moveFileTo (juce::File (path ("bb.vsp"))));

        // With the old time put back, the folder looks unchanged. The rescan seen in the expected
        // menus must therefore come from finding b itself missing.
        std::filesystem::last_write_time (std::filesystem::path (root.getFullPathName().toStdString()), aged);
        // Throws away what has arrived so far, so that the count below belongs to the action
        // alone.
        deliveredChanges();

        juce::StringArray filesSeenByListener;
        changes.onChange = [&]
        { filesSeenByListener.add (box.getCurrentFile()); };

        c.act (box);

        EXPECT_EQ (deliveredChanges(), c.numChanges);
        EXPECT_EQ (box.label.getText(), c.label);
        EXPECT_EQ (box.getCurrentFile(), c.current.isEmpty() ? juce::String() : path (c.current));

        for (const auto& loaded : filesSeenByListener)
            EXPECT_EQ (ComboboxSubmenu::getItemText (loaded), box.label.getText()) << "the file loaded is the one the label names";

        EXPECT_EQ (test::describeMenu (box.menu), c.menu);
        // The lambda refers to an array that ends with this round, while the recorder lives on and
        // is pumped again in the next.
        changes.onChange = nullptr;
    }
}

TEST_F (PresetBoxTest, ChoicesAndStepsRescanOnlyWhenAFolderChanged)
{
    // Folder times well before the scan, and ahead of the clock as after
    // clock skew or an unpacked archive.
    for (const auto offset : { -std::chrono::hours (1), std::chrono::hours (1) })
    {
        SCOPED_TRACE (offset.count());
        test::clearSettingsBase();
        makePreset ("User/a.vsp");
        makePreset ("User/b.vsp");
        const auto user = root.getChildFile ("User");
        const auto userPath = std::filesystem::path (user.getFullPathName().toStdString());
        const auto folderTime = std::filesystem::file_time_type::clock::now() + offset;
        // Both folders get the same time, because creating User and its files has touched the
        // times of both.
        std::filesystem::last_write_time (userPath, folderTime);
        std::filesystem::last_write_time (std::filesystem::path (root.getFullPathName().toStdString()), folderTime);
        box.refresh (false);

        // A file slipped in while the folder's time was kept: the box does not
        // look for it, so choices and steps did not rescan.
        makePreset ("User/aa.vsp");
        // Adding aa changed the time of User but not that of the presets folder, so one time is
        // enough to put back.
        std::filesystem::last_write_time (userPath, folderTime);
        box.selectItemById (1);
        box.selectNext();
        box.selectPrevious();
        EXPECT_EQ (test::describeMenu (box.menu), "User{a:1*,b:2},---,Open presets folder:99999");

        // A change the folder's time shows: the next step scans, over the tree as it is now.
        makePreset ("User/ab.vsp");
        // The new file sets the time of User to about now. In the second round that is earlier
        // than the time recorded by the scan, so a folder must count as changed when its time
        // differs, not just when it is later. The scan comes before the step, which is why it goes
        // from a to the new neighbour aa and not to b.
        box.selectNext();
        EXPECT_EQ (box.label.getText(), "aa");
        EXPECT_EQ (test::describeMenu (box.menu), "User{a:1,aa:2*,ab:3,b:4},---,Open presets folder:99999");
    }
}

TEST_F (PresetBoxTest, IdsStopBelowTheFolderItem)
{
    // Many empty files are quick to make; only the count matters here.
    const auto folder = std::filesystem::path (root.getFullPathName().toStdString()) / "Many";
    std::filesystem::create_directories (folder);

    // Five more files than there are ids for.
    for (int index = 0; index < ComboboxSubmenu::maximumPresetItems + 5; ++index)
        std::ofstream (folder / ("p" + std::to_string (index) + ".vsp"));

    makePreset ("z.vsp");
    box.refresh (false);

    // Folders come first, so Many uses up the ids and z gets none. The next free id is then 99999,
    // the id of the folder item, which makes 99998 the highest preset id.
    EXPECT_EQ (box.presetPaths.size(), ComboboxSubmenu::maximumPresetItems);
    EXPECT_EQ (box.nextItemId, ComboboxSubmenu::OpenPresetsFolderItemId);

    // The last preset item steps on to the first, never to the folder item.
    box.selectedItemId = ComboboxSubmenu::maximumPresetItems;
    // Plain counting would arrive at 99999 and open the folder; the step must wrap to 1 instead.
    box.selectNext();
    EXPECT_EQ (box.selectedItemId, 1);
    EXPECT_TRUE (revealed.isEmpty());
    box.selectPrevious();
    EXPECT_EQ (box.selectedItemId, ComboboxSubmenu::maximumPresetItems);
    EXPECT_TRUE (revealed.isEmpty());
}

TEST_F (PresetBoxTest, NamesThatAreNotUtf8AreShownWholeAndStillReachTheirFiles)
{
    struct Case
    {
        std::string bytes;
        const char* shown;
    };

    // Folders and names as raw bytes; "\xef\xbf\xbd" is U+FFFD.
    const Case cases[] = {
        { "caf\xe9.vsp", "caf\xef\xbf\xbd" },
        { "Dir\xe9/inner.vsp", "inner" },
        { "Dir\xe9/\xff\xfe.vsp", "\xef\xbf\xbd\xef\xbf\xbd" },
        { "cut\xe2\x82.vsp", "cut\xef\xbf\xbd\xef\xbf\xbd" },
        { "nul\xc0\x80.vsp", "nul\xef\xbf\xbd\xef\xbf\xbd" },
        { "half\xed\xa0\x80.vsp", "half\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "Caf\xc3\xa9 \xf0\x9f\x8e\xb9.vsp", "Caf\xc3\xa9 \xf0\x9f\x8e\xb9" },
        { "\xe9\xe9\xe9.v.vsp", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.v" },
    };

    std::vector<std::string> rawPaths;

    for (const auto& c : cases)
        rawPaths.push_back (makeRawFile (root, c.bytes));

    box.refresh (false);

    // Each byte that is not part of valid UTF-8 shows as its own U+FFFD, so the cut-off pair after
    // cut gives two and the three bytes after half give three. CharPointer_UTF8 states the
    // encoding, because a juce::String made from a plain char pointer expects ASCII.
    EXPECT_EQ (test::describeMenu (box.menu),
               juce::String (juce::CharPointer_UTF8 ("Dir\xef\xbf\xbd{\xef\xbf\xbd\xef\xbf\xbd:1,inner:2},"
                                                     "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.v:3,Caf\xc3\xa9 \xf0\x9f\x8e\xb9:4,"
                                                     "caf\xef\xbf\xbd:5,cut\xef\xbf\xbd\xef\xbf\xbd:6,"
                                                     "half\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd:7,nul\xef\xbf\xbd\xef\xbf\xbd:8,"
                                                     "---,Open presets folder:99999")));

    for (size_t index = 0; index < std::size (cases); ++index)
    {
        const auto& c = cases[index];
        SCOPED_TRACE (juce::String (juce::CharPointer_UTF8 (c.shown)));
        // Looks the file up by its raw bytes, since presetPaths holds the real path and not the
        // shown text. A miss gives -1, which becomes 0 and fails the assertion below.
        const auto itemId = box.presetPaths.indexOf (juce::String (juce::CharPointer_UTF8 (rawPaths[index].data()),
                                                                   juce::CharPointer_UTF8 (rawPaths[index].data() + rawPaths[index].size())))
                            + 1;
        ASSERT_GT (itemId, 0);

        box.selectItemById (itemId);
        EXPECT_EQ (box.label.getText(), juce::String (juce::CharPointer_UTF8 (c.shown)));
        // A path rebuilt from the shown text would hold U+FFFD in place of the original bytes and
        // open no file.
        EXPECT_EQ (box.getCurrentFile().toStdString(), rawPaths[index]) << "the path keeps the file's own bytes";
        EXPECT_TRUE (std::filesystem::is_regular_file (box.getCurrentFile().toStdString()));

        // Feeds the box its own path back, as a caller that had stored it would; the same id shows
        // that the exact match also works for such bytes.
        box.selectPreset (box.getCurrentFile(), false);
        EXPECT_EQ (box.label.getText(), juce::String (juce::CharPointer_UTF8 (c.shown)));
        EXPECT_EQ (box.selectedItemId, itemId);
    }
}
