// The editor and its plug-in window built directly on a processor, for what
// the host cannot see: the scale transform, the window's controls, the lock
// list, the image settings rebuild and the OpenGL attachment.

#include "editor/ZerfalSpheresEditor.h"
#include "editor/images/SharedData.h"
#include "editor/look/WendleLookAndFeel.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/editor/ControlsTestSupport.h"
#include "tests/editor/EditorSession.h"
#include "tests/editor/EditorSettingsFiles.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/ScreenCapture.h"

#include <gtest/gtest.h>

namespace
{
// A ceiling for waits on a condition, not a fixed delay. A wait that runs this long without its
// condition coming true fails the test, so a slow machine gets room while a passing run goes on
// early.
constexpr int generousMilliseconds = 10000;

using test::EditorSession;
using test::GestureRecorder;

// Builds the one-entry attribute set that the settings writers take, for instance "WindowSize"
// with "0.75".
juce::StringPairArray attributes (const juce::String& key, const juce::String& value)
{
    juce::StringPairArray pairs;
    pairs.set (key, value);
    return pairs;
}
} // namespace

TEST (Editor, ProcessorCreatesThisEditor)
{
    // Comes before the processor is built, so that nothing an earlier test stored can shape it.
    test::clearSettingsBase();
    ZerfalSpheresProcessor processor;
    auto* editor = processor.createEditorIfNeeded();

    EXPECT_NE (dynamic_cast<ZerfalSpheresEditor*> (editor), nullptr);

    // The order matters: the processor keeps a pointer to its active editor, and JUCE expects it
    // to be cleared before the editor is deleted. The raw pointer belongs to the caller, hence the
    // explicit delete.
    processor.editorBeingDeleted (editor);
    delete editor;
}

TEST (Editor, OpensAtTheDesignSizeWithTheWindowAsItsOnlyScaledChild)
{
    EditorSession session;
    auto& editor = *session.editor;

    EXPECT_EQ (editor.getWidth(), 480);
    EXPECT_EQ (editor.getHeight(), 460);
    EXPECT_TRUE (editor.isOpaque());
    EXPECT_TRUE (editor.isResizable());
    ASSERT_NE (editor.resizableCorner, nullptr);
    EXPECT_TRUE (editor.resizableCorner->isVisible());

    EXPECT_EQ (session.window().getBounds(), juce::Rectangle<int> (0, 0, 480, 460));
    // With nothing stored, the scale is 1, so the window's own coordinates and the editor's
    // coincide. The mouse tests below rely on this when they click at window positions through the
    // editor.
    EXPECT_TRUE (session.window().getTransform().isIdentity());
    EXPECT_EQ (session.processor->windowSize, 1.0);
    // Compared by address: the editor must use the very look-and-feel object that the processor
    // holds, not an equal one of its own.
    EXPECT_EQ (&editor.getLookAndFeel(), static_cast<juce::LookAndFeel*> (session.processor->lookAndFeel.get()));
}

TEST (Editor, StoredWindowSizeSetsTheOpeningSize)
{
    test::clearSettingsBase();
    // Has to be on disk before the session opens, since the opening size is what is under test.
    test::writeProductSettings (attributes ("WindowSize", "0.75"));

    // Tests that prepare their own settings files first pass false here; the others use the
    // default.
    EditorSession session (false);

    // The stored scale times the design size: 480 * 0.75 = 360 and 460 * 0.75 = 345.
    EXPECT_EQ (session.editor->getWidth(), 360);
    EXPECT_EQ (session.editor->getHeight(), 345);
    EXPECT_EQ (session.window().getTransform(), juce::AffineTransform::scale (0.75f));
}

// The scale is the editor's width over 480, clamped to 0.5 to 2. For example, 600 / 480 gives
// 1.25, 100 / 480 is about 0.21 and becomes 0.5, and 2000 / 480 is about 4.17 and becomes 2.
TEST (Editor, ScaleFollowsTheWidthWithinHalfToDouble)
{
    struct Case
    {
        int width;
        int height;
        double scale;
    };

    // setSize goes past the constrainer, as a host that ignores the limits would.
    const Case cases[] = {
        { 480, 460, 1.0 },
        { 600, 575, 1.25 },
        { 360, 345, 0.75 },
        { 960, 920, 2.0 },
        { 100, 96, 0.5 },
        { 2000, 1917, 2.0 },
        { 600, 100, 1.25 }, // only the width counts
    };

    EditorSession session;
    auto& window = session.window();

    // One editor goes through all the sizes in turn, so each case also shows that nothing of the
    // previous scale sticks, such as the step from the upper clamp at 960 down to the lower one at
    // 100.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        session.editor->setSize (c.width, c.height);

        // Exact comparison works because every expected scale is a sum of powers of two, which a
        // double holds without rounding.
        EXPECT_EQ (session.processor->windowSize, c.scale);
        EXPECT_EQ (window.getTransform(), juce::AffineTransform::scale ((float) c.scale));
        // getBounds leaves the transform out, so the window is still laid out at 480 x 460
        // whatever the scale. Controls can therefore use fixed design coordinates.
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 480, 460));
        // getBoundsInParent includes the transform. At 1.25 it is 600 x 575, and that holds for
        // the 600 x 100 case too, where the window reaches below the editor's edge.
        EXPECT_EQ (window.getBoundsInParent(),
                   juce::Rectangle<int> (0, 0, juce::roundToInt (480 * c.scale), juce::roundToInt (460 * c.scale)));
    }
}

TEST (Editor, ConstrainerHoldsTheLimitsAndTheAspect)
{
    EditorSession session;
    auto& editor = *session.editor;
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // The limits are half and double the design size, the same range that the scale is clamped to,
    // so a host that respects them never meets the clamp.
    EXPECT_EQ (constrainer->getMinimumWidth(), 240);
    EXPECT_EQ (constrainer->getMinimumHeight(), 230);
    EXPECT_EQ (constrainer->getMaximumWidth(), 960);
    EXPECT_EQ (constrainer->getMaximumHeight(), 920);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 480.0 / 460.0);

    struct Case
    {
        int requestedWidth;
        int requestedHeight;
        int width;
        int height;
    };

    const Case cases[] = {
        { 600, 575, 600, 575 },
        { 2000, 1917, 960, 920 },
        { 100, 96, 240, 230 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requestedWidth) + " x " + juce::String (c.requestedHeight));
        // Unlike setSize, this passes the request through the constrainer. A request of 2000 x
        // 1917 comes back as 960 x 920, and 100 x 96 as 230 high and 240 wide.
        editor.setBoundsConstrained ({ 0, 0, c.requestedWidth, c.requestedHeight });
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
    }
}

// The stored scale of 1.5 makes the reset visible both in the editor's size and in the file. Write
// counts tell a real save from a value that merely happens to match.
TEST (Editor, CornerDoubleClickResetsToScaleOneAndSavesOnlyThere)
{
    test::clearSettingsBase();
    test::writeProductSettings (attributes ("WindowSize", "1.5"));
    EditorSession session (false);
    auto& editor = *session.editor;
    ASSERT_EQ (editor.getWidth(), 720);

    // Opening the editor causes a write of its own. It is waited for here so that it cannot be
    // counted as the result of a click later on.
    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    test::DesktopMouse mouse (editor);
    // A fresh counter takes the file's present identity as its baseline, so it starts at zero
    // after the opening write.
    test::FileWriteCounter writes (test::getProductSettingsFile());

    // A single click on the corner and a double click elsewhere do nothing.
    const juce::Point<int> corner (editor.getWidth() - 6, editor.getHeight() - 6);
    // Six pixels in from the bottom right, at (714, 684) in the 720 x 690 editor. The next clicks
    // land far away, so this one stays single.
    mouse.click (corner);
    writes.pumpFor (300);
    mouse.click ({ 15, 675 });
    mouse.click ({ 15, 675 });
    // Pumping on gives an unwanted save time to reach the disk before the count is checked;
    // checking at once would prove little.
    writes.pumpFor (700);
    EXPECT_EQ (writes.getNumWrites(), 0);
    EXPECT_EQ (editor.getWidth(), 720);
    EXPECT_EQ (session.processor->windowSize, 1.5);

    mouse.click (corner);
    mouse.click (corner);
    // Waits for the effect instead of reading the width straight after the clicks, since the reset
    // may need the message loop to run.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return editor.getWidth() == 480; },
                                          generousMilliseconds));
    ASSERT_TRUE (writes.pumpUntilWrites (1, generousMilliseconds));
    // The first write has arrived by now. The extra two seconds would reveal a second one, as a
    // resize that also queued its own save would cause.
    writes.pumpFor (2000);

    EXPECT_EQ (editor.getHeight(), 460);
    EXPECT_EQ (session.processor->windowSize, 1.0);
    EXPECT_TRUE (session.window().getTransform().isIdentity());
    EXPECT_EQ (writes.getNumWrites(), 1);
    // Read back from disk, so the test covers the value that the next opening will see and not
    // just the one in memory.
    EXPECT_EQ (test::readStoredWindowSize(), 1.0);
}

// Two reasons to save meet here: the resize to 1.25 leaves a delayed save waiting, and the double
// click resets to 1. They must end in one write that holds the later value.
TEST (Editor, DoubleClickDuringAPendingSaveResetsAndSavesOnce)
{
    EditorSession session;
    auto& editor = *session.editor;

    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    test::DesktopMouse mouse (editor);
    test::FileWriteCounter writes (test::getProductSettingsFile());
    // Starts the pending save. The clicks follow without any pumping in between, so it cannot have
    // run yet.
    editor.setSize (600, 575);
    EXPECT_EQ (session.processor->windowSize, 1.25);

    // The corner has moved with the resize: 600 - 6 = 594 and 575 - 6 = 569.
    mouse.click ({ 594, 569 });
    mouse.click ({ 594, 569 });
    ASSERT_TRUE (writes.pumpUntilWrites (1, generousMilliseconds));
    // Long enough for the resize's own save to show up if the reset had failed to replace it.
    writes.pumpFor (2500);

    EXPECT_EQ (writes.getNumWrites(), 1);
    EXPECT_EQ (editor.getWidth(), 480);
    EXPECT_EQ (test::readStoredWindowSize(), 1.0);
}

TEST (Editor, ALongDragSavesWhileItLastsAndAgainAfterIt)
{
    EditorSession session;
    auto& editor = *session.editor;

    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    // A step every 100 ms for 2.5 s: the wait runs from the first step, so the
    // first save falls inside the drag; the next step starts a new wait.
    test::FileWriteCounter writes (test::getProductSettingsFile());
    // The same clock that FileWriteCounter stamps its writes with, so the times can be compared
    // directly at the end.
    const auto dragStart = juce::Time::getMillisecondCounter();
    juce::uint32 lastStep = dragStart;

    // The unsigned subtraction gives the right elapsed time even if the millisecond counter wraps
    // during the drag. With 4 pixels per step of about 100 ms, some 25 steps end near a width of
    // 590, well below the limit of 960.
    for (int width = 490; juce::Time::getMillisecondCounter() - dragStart < 2500; width += 4)
    {
        // Integer arithmetic rounds the height down, as in 490 * 460 / 480 = 469. This does no
        // harm, because the scale comes from the width alone.
        editor.setSize (width, width * 460 / 480);
        lastStep = juce::Time::getMillisecondCounter();
        // Sets the pace of the drag and polls the file meanwhile, so a write made during the drag
        // gets a time close to when it happened.
        writes.pumpFor (100);
    }

    const auto finalScale = session.processor->windowSize;
    // At least two writes are needed: one from within the drag and one after it. More are allowed,
    // as the number depends on timing.
    ASSERT_TRUE (writes.pumpUntilWrites (2, generousMilliseconds));
    writes.pumpFor (2000);

    EXPECT_LT (writes.getWriteTime (0), lastStep);
    // The last write has to come after the last step, otherwise the size at which the drag ended
    // would be lost.
    EXPECT_GT (writes.getWriteTime (writes.getNumWrites() - 1), lastStep);
    // A width such as 586 gives 1.22083..., which has no exact decimal form. The small tolerance
    // allows for the trip through the file's text.
    EXPECT_NEAR (test::readStoredWindowSize(), finalScale, 1e-12);
}

// The delayed save belongs to the editor's lifetime. The file keeps the 1.0 from the opening
// write, while the processor, which outlives the editor, still holds 1.25 in memory.
TEST (Editor, ClosingWithASavePendingDropsTheSave)
{
    EditorSession session;

    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    test::FileWriteCounter writes (test::getProductSettingsFile());
    session.editor->setSize (600, 575);
    // Destroys the editor with no messages pumped since the resize, so the save is certain to be
    // still waiting.
    session.editor.reset();
    writes.pumpFor (2500);

    EXPECT_EQ (writes.getNumWrites(), 0);
    EXPECT_EQ (test::readStoredWindowSize(), 1.0);
    EXPECT_EQ (session.processor->windowSize, 1.25);
}

TEST (PluginWindow, TopBarControlsSitWhereTheyBelong)
{
    EditorSession session;
    auto& window = session.window();

    // The pointers refer to members of the window, so the cases are valid only while the session
    // keeps its editor open.
    struct Case
    {
        const char* name;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    const Case cases[] = {
        { "background", &window.backgroundImage, { 0, 0, 480, 460 } },
        { "name", &window.nameLabel, { 39, -1, 150, 46 } },
        { "links", &window.linksButton, { 0, 0, 185, 46 } },
        { "preset frame", &window.presetFrame, { 139, 9, 238, 29 } },
        { "prev", &window.prevPresetButton, { 141, 10, 21, 12 } },
        { "next", &window.nextPresetButton, { 141, 24, 21, 12 } },
        { "preset box", &window.presetBox, { 162, 10, 118, 25 } },
        { "save", &window.savePresetButton, { 281, 10, 25, 25 } },
        { "delete", &window.deletePresetButton, { 313, 10, 25, 25 } },
        { "randomizer", &window.randomizerButton, { 345, 10, 25, 25 } },
        { "button frame", &window.buttonFrame, { 379, 9, 92, 29 } },
        { "notifications", &window.notificationsButton, { 384, 13, 20, 20 } },
        { "options", &window.optionsButton, { 414, 13, 20, 20 } },
        { "bypass", &window.bypassButton, { 444, 13, 20, 20 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.component->getBounds(), c.bounds);
        // Every control is a direct child of the window, which makes the bounds above window
        // coordinates with no nested offsets.
        EXPECT_EQ (c.component->getParentComponent(), &window);
        EXPECT_TRUE (c.component->isVisible());
    }

    EXPECT_EQ (window.getWidth(), 480);
    EXPECT_EQ (window.getHeight(), 460);
    EXPECT_EQ (window.nameLabel.getText(), "SPHERES");
    EXPECT_EQ (window.nameLabel.getName(), "pluginName");
    EXPECT_EQ (window.presetBox.label.getText(), "Init");
    // Image equality compares the shared pixel data by identity, not pixel by pixel. This shows
    // that the window uses the processor's image and not a copy.
    EXPECT_EQ (window.backgroundImage.getImage(), session.processor->sharedData->images[SharedData::backgroundSlot]);
    ASSERT_NE (window.logo, nullptr);
    EXPECT_EQ (window.logo->getParentComponent(), &window);

    // Looks the controls up by their accessibility title, independently of the member names, so a
    // title that gets lost or changed is noticed.
    for (const auto* title : { "Prev Preset", "Next Preset", "Save Preset", "Delete Preset", "Randomizer", "Notifications", "Options", "Bypass" })
    {
        SCOPED_TRACE (title);
        const auto& buttons = window.getChildren();
        EXPECT_TRUE (std::any_of (buttons.begin(), buttons.end(), [title] (auto* child)
                                  { return child->getTitle() == title; }));
    }

    EXPECT_TRUE (window.notificationsButton.getClickingTogglesState());
    EXPECT_FALSE (window.optionsButton.getClickingTogglesState());
}

// Overlapping children must let clicks through to what lies behind them. The name label covers
// most of the links button, and the button frame spans the gap from x = 404 to 414 between two
// buttons.
TEST (PluginWindow, ClicksOnTheFramesReachTheLinksButtonOrTheWindow)
{
    EditorSession session;
    auto& window = session.window();

    struct Case
    {
        juce::Point<int> position;
        juce::Component* expected;
    };

    const Case cases[] = {
        { { 20, 20 }, &window.linksButton }, // the logo
        { { 100, 20 }, &window.linksButton }, // the name
        { { 150, 38 }, &window.linksButton }, // the preset frame over the links button
        { { 409, 20 }, &window }, // the button frame between two buttons
        { { 240, 300 }, &window }, // the background
        { { 450, 20 }, &window.bypassButton },
        { { 200, 20 }, &window.presetBox },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString());
        // Returns the deepest component that accepts the position. Expecting the preset box and
        // the bypass button themselves therefore also means that no child of theirs takes the
        // click.
        EXPECT_EQ (window.getComponentAt (c.position), c.expected);
    }
}

TEST (PluginWindow, BypassIsTheOnlySwitchAlwaysLockedWithoutALockIcon)
{
    EditorSession session;
    auto& window = session.window();

    ASSERT_EQ (window.parameterButtons.size(), 5);
    EXPECT_EQ (window.parameterButtons[0], &window.bypassButton);
    // The button points at the processor's own parameter object, so clicks and refreshes work on
    // the same value the host sees.
    EXPECT_EQ (window.bypassButton.parameter, session.processor->bypass);
    EXPECT_FALSE (window.bypassButton.lockable);
    EXPECT_TRUE (window.bypassButton.locked);
    EXPECT_FALSE (window.bypassButton.lockIcon.isVisible());
    EXPECT_TRUE (window.bypassButton.getToggleState());

    for (const auto* message : { "LockParameterAll", "unLockParameterAll", "LockParameterUpdate" })
    {
        SCOPED_TRACE (message);
        // Called directly instead of through a broadcaster, so the effect can be checked at once
        // without pumping messages.
        window.actionListenerCallback (message);
        EXPECT_TRUE (window.bypassButton.locked);
        EXPECT_FALSE (window.bypassButton.lockIcon.isVisible());
        EXPECT_TRUE (session.processor->getLockedParameterNames().contains ("Bypass"));
    }

    EXPECT_EQ (session.processor->getLockedParameterList(), "Bypass");

    // Other messages change nothing.
    session.processor->setParameterLocks (session.processor->getLockedParameterNames(), "untouched");
    // The stored list serves as a marker: a handler that rebuilt it would overwrite "untouched".
    // The lower-case spelling shows that messages are matched with their exact case.
    window.actionListenerCallback ("lockparameterall");
    window.actionListenerCallback ("WendleKnobName");
    EXPECT_EQ (session.processor->getLockedParameterList(), "untouched");
}

TEST (PluginWindow, BypassClickWritesItsParameterInOneGesture)
{
    EditorSession session;
    auto& window = session.window();
    const auto bypassIndex = session.processor->bypass->getParameterIndex();

    GestureRecorder recorder;
    session.processor->addListener (&recorder);

    test::DesktopMouse mouse (*session.editor);
    // The centre of the bypass button: 444 + 10 and 13 + 10.
    mouse.click ({ 454, 23 });
    test::pumpMessages (200);

    const auto index = juce::String (bypassIndex);
    // The joined text checks order and count together. The host needs the begin and end around the
    // write to record the click as one change, and an extra write would break the match.
    EXPECT_EQ (recorder.events.joinIntoString (", "), "begin " + index + ", set " + index + " 0.00, end " + index);
    EXPECT_FALSE (window.bypassButton.getToggleState());
    EXPECT_LT (session.processor->bypass->getValue(), 0.5f);

    recorder.events.clear();
    mouse.click ({ 454, 23 });
    test::pumpMessages (200);

    EXPECT_EQ (recorder.events.joinIntoString (", "), "begin " + index + ", set " + index + " 1.00, end " + index);
    EXPECT_GE (session.processor->bypass->getValue(), 0.5f);

    // The recorder is declared after the session and so is destroyed first. Without this, the
    // processor would be left with a dangling listener.
    session.processor->removeListener (&recorder);
}

TEST (PluginWindow, RefreshFollowsTheParameterWithoutWritingIt)
{
    EditorSession session;
    auto& window = session.window();

    GestureRecorder recorder;
    // Made before the recorder is attached, so this write is not recorded; the later one to 1.0
    // accounts for the single event expected at the end.
    session.processor->bypass->setValueNotifyingHost (0.0f);
    session.processor->addListener (&recorder);

    // No click is involved: the button has to pick the new value up by itself while messages are
    // pumped.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return ! window.bypassButton.getToggleState(); },
                                          generousMilliseconds));

    session.processor->bypass->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return window.bypassButton.getToggleState(); },
                                          generousMilliseconds));

    // Only the two writes above, none from the refresh.
    test::pumpMessages (200);
    EXPECT_EQ (recorder.events.size(), 1);
    session.processor->removeListener (&recorder);
}

TEST (PluginWindow, NextPresetLoadsTheChosenFile)
{
    EditorSession session;
    auto& processor = *session.processor;

    const auto user = processor.settings.getPresetsFolder().getChildFile ("User");
    ASSERT_TRUE (user.createDirectory());
    const auto quiet = user.getChildFile ("Quiet.vsp");
    // The value is saved as 0.25 and then moved to 1.0, so finding 0.25 again later can only come
    // from loading the file.
    processor.mix->setValueNotifyingHost (0.25f);
    ASSERT_TRUE (processor.savePresetFile (quiet).wasOk());
    processor.mix->setValueNotifyingHost (1.0f);

    // The new file is listed once the box has been rebuilt.
    auto& window = session.window();
    window.presetBox.refresh (false);

    test::DesktopMouse mouse (*session.editor);
    // The button's window position can be used as an editor position because the editor is open at
    // scale 1.
    mouse.click (window.nextPresetButton.getBounds().getCentre());

    // Compares the full path, which shows that this file became the current preset and not merely
    // that a value changed.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return processor.getCurrentPresetPath() == quiet.getFullPathName(); },
                                          generousMilliseconds));
    EXPECT_FLOAT_EQ (processor.mix->getValue(), 0.25f);
    EXPECT_EQ (window.presetBox.label.getText(), "Quiet");
}

// The link makes User/loop lead back to the presets root, so the preset can also be reached as
// User/loop/User/u.vsp and so on without end. The scan has to finish and list the file once.
TEST (PluginWindow, OpensOverAPresetFolderLinkedBackToTheRoot)
{
    test::clearSettingsBase();
    // A temporary store supplies the folder before any processor exists, because the link must be
    // in place when the window first builds its menu.
    const auto presets = SettingsStore().getPresetsFolder();
    const auto preset = presets.getChildFile ("User/u.vsp");
    ASSERT_TRUE (preset.create().wasOk());
    ASSERT_TRUE (juce::File::createSymbolicLink (presets.getChildFile ("User/loop"), presets.getFullPathName(), false));

    EditorSession session (false);
    auto& box = session.window().presetBox;

    EXPECT_TRUE (box.menuBuilt);
    EXPECT_EQ (box.presetPaths, juce::StringArray (preset.getFullPathName()));
}

TEST (PluginWindow, LinksButtonOpensTheLinksMenuInsideTheWindow)
{
    EditorSession session;
    auto& window = session.window();

    ASSERT_EQ (window.linksMenu.getNumItems(), 6);

    test::DesktopMouse mouse (*session.editor);
    // This point is on the name label, so the click also has to pass through the label to the
    // links button.
    mouse.click ({ 100, 20 });

    juce::Component* menuWindow = nullptr;
    // Any modal component will do here, as the menu's own window class is private to JUCE. The
    // assignment inside the condition keeps the one found.
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return (menuWindow = test::findModal<juce::Component>()) != nullptr; },
                                          generousMilliseconds));
    EXPECT_TRUE (window.getChildren().contains (menuWindow)) << "a child of the window, not a desktop window";
    EXPECT_FALSE (menuWindow->isOnDesktop());
    EXPECT_EQ (menuWindow->getY(), window.linksButton.getBottom()) << "opens below the links button";
    // Returns true when there was a menu to dismiss, so it both checks that the menu was active
    // and cleans up for the next test.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (PluginWindow, ClosingWithAMenuOpenDismissesIt)
{
    EditorSession session;
    test::DesktopMouse mouse (*session.editor);

    mouse.click ({ 100, 20 });
    test::pumpMessages (200);

    session.editor->removeFromDesktop();
    // The mouse helper is still alive at this point. It holds a SafePointer, so its destructor
    // skips an editor that is already gone.
    session.editor.reset();
    test::pumpMessages (200);

    // Here the result must be false: no menu may be left once the window it was a child of has
    // been destroyed.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (PluginWindow, ClosingWithTheSaveDialogOpenClosesItAndDropsItsResult)
{
    EditorSession session;
    auto& processor = *session.processor;
    const auto pathBefore = processor.getCurrentPresetPath();
    const auto presets = processor.settings.getPresetsFolder();

    test::DesktopMouse mouse (*session.editor);
    mouse.click (session.window().savePresetButton.getBounds().getCentre());

    // Turns null when the dialog is deleted, which lets the test ask about it after the editor has
    // closed without touching freed memory.
    juce::Component::SafePointer<juce::FileChooserDialogBox> dialog;
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return (dialog = test::findModal<juce::FileChooserDialogBox>()) != nullptr; },
                                          generousMilliseconds));
    EXPECT_EQ (dialog->getName(), "Save Preset");

    session.editor.reset();
    test::pumpMessages (200);

    EXPECT_EQ (dialog.getComponent(), nullptr) << "the dialog goes with the editor";
    EXPECT_EQ (test::findModal<juce::Component>(), nullptr);

    // Were it still up, confirming it would hand its file to the closed window.
    if (dialog != nullptr)
    {
        dialog->exitModalState (1);
        test::pumpMessages (200);
    }

    EXPECT_EQ (processor.getCurrentPresetPath(), pathBefore);
    // Searches the subfolders as well, so a preset saved into the User folder would be found too.
    EXPECT_TRUE (presets.findChildFiles (juce::File::findFiles, true, "*.vsp").isEmpty()) << "nothing was saved";
}

TEST (PluginWindow, ImageSettingsRebuildTheTopBarWithTheNewBackground)
{
    EditorSession session;
    auto& window = session.window();
    auto& processor = *session.processor;

    // Keeps the old pixels alive through the image's reference count. They serve to detect the
    // swap and later as the input for the expected result.
    const auto before = window.backgroundImage.getImage();
    const auto numChildren = window.getNumChildComponents();
    const auto* oldLogo = window.logo.get();

    // Setting the value alone is not enough for this test; the call on the next line starts the
    // rebuild.
    processor.brightness = 0.3f;
    window.applyImageSettings();
    // Checked before any messages are pumped: the overlay must already cover the window while the
    // new images are being made.
    EXPECT_TRUE (window.loadingOverlay.isVisible());
    EXPECT_TRUE (window.loadingOverlay.isTimerRunning());

    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return window.backgroundImage.getImage() != before; },
                                          generousMilliseconds));

    EXPECT_EQ (window.backgroundImage.getImage(), processor.sharedData->images[SharedData::backgroundSlot]);
    EXPECT_FALSE (window.loadingOverlay.isVisible());
    EXPECT_FALSE (window.loadingOverlay.isTimerRunning());
    EXPECT_NE (window.logo.get(), oldLogo);
    // The rebuild replaces the controls instead of adding to them. An unchanged child count, 5
    // parameter buttons and 6 menu items rule out leftovers from the first build, which would have
    // doubled the lists.
    EXPECT_EQ (window.getNumChildComponents(), numChildren);
    ASSERT_EQ (window.parameterButtons.size(), 5);
    EXPECT_EQ (window.parameterButtons[0], &window.bypassButton);
    EXPECT_EQ (window.linksMenu.getNumItems(), 6);
    EXPECT_EQ (window.prevPresetButton.getBounds(), juce::Rectangle<int> (141, 10, 21, 12));

    // The rebuilt background is the store's adjustment of the artwork.
    const auto expected = SharedData::adjustBrightnessContrast (before, 0.3f, 0.0f);
    EXPECT_EQ (window.backgroundImage.getImage().getPixelAt (480, 460), expected.getPixelAt (480, 460));
}

TEST (PluginWindow, ImageSettingsCompletionNeverReachesAClosedWindow)
{
    EditorSession session;
    auto& processor = *session.processor;
    const auto before = processor.sharedData->images[SharedData::backgroundSlot];

    processor.contrast = -0.25f;
    session.window().applyImageSettings();
    // Closes the editor right after the job was started and before any messages run, so its
    // completion arrives when the window no longer exists.
    session.editor.reset();

    // The job still publishes its images; the closed window gets nothing.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return processor.sharedData->images[SharedData::backgroundSlot] != before; },
                                          generousMilliseconds));

    // Opens a new editor on the same processor, which must start with the images published in the
    // meantime.
    session.open();
    EXPECT_EQ (session.window().backgroundImage.getImage(), processor.sharedData->images[SharedData::backgroundSlot]);
}

TEST (PluginWindow, AcceleratedDrawingAttachesOpenGLToTheWindow)
{
    for (const auto accelerate : { false, true })
    {
        SCOPED_TRACE (accelerate ? "on" : "off");
        test::clearSettingsBase();
        // Written before the session opens, since the window decides on OpenGL while it is being
        // built.
        test::writeSharedSettings (attributes ("VS-AccelerateGUI", accelerate ? "1" : "0"));

        EditorSession session (false);
        auto& window = session.window();

        // The target is set at construction, even before the editor is on screen. The native
        // context follows once the window is showing, which is why it is waited for separately
        // below.
        EXPECT_EQ (window.openGLContext.getTargetComponent(), accelerate ? &window : nullptr);

        // On screen the native context comes up (Mesa under Xvfb); closing
        // happens while it is live.
        session.editor->addToDesktop (0);
        session.editor->setVisible (true);
        // With acceleration on, this waits for the context to attach. With it off, the condition
        // should stay false, so the wait runs its full 500 ms and has to return false.
        EXPECT_EQ (test::pumpMessagesUntil ([&]
                                            { return window.openGLContext.isAttached(); },
                                            accelerate ? generousMilliseconds : 500),
                   accelerate);
        test::pumpMessages (300);
        session.editor->removeFromDesktop();
    }
}

TEST (PluginWindow, SnapshotsAtScaleOneAndTwo)
{
    EditorSession session;

    struct Shot
    {
        int width;
        int height;
        const char* name;
    };

    for (const auto& shot : { Shot { 480, 460, "editor-scale-1.png" }, Shot { 960, 920, "editor-scale-2.png" } })
    {
        SCOPED_TRACE (shot.name);
        // The picture is enlarged through the window's transform. The snapshot's own factor stays
        // at 1, so 960 x 920 shows the interface as really drawn at scale 2.
        session.editor->setSize (shot.width, shot.height);

        const auto image = session.editor->createComponentSnapshot (session.editor->getLocalBounds(), true, 1.0f);
        ASSERT_EQ (image.getWidth(), shot.width);
        EXPECT_TRUE (test::writeArtefactPng (image, shot.name).existsAsFile());
        // There is no reference picture to compare with. The colour count just catches a blank or
        // barely drawn editor, and the written file is there to be looked at.
        EXPECT_GT (test::countDistinctColours (image), 200);
    }
}
