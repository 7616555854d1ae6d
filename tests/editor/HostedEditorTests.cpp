// The editor as a host meets it: the built VST3 loaded through JUCE's VST3
// hosting, its view put on screen in a desktop window, sized by the host's
// frame and by the plug-in itself.

#include "editor/design/PanelLayout.h"
#include "tests/editor/EditorSettingsFiles.h"
#include "tests/editor/GestureRecorder.h"
#include "tests/editor/HostedEditorWindow.h"
#include "tests/editor/RealPointer.h"
#include "tests/editor/ScreenCapture.h"

#include <gtest/gtest.h>

namespace
{
// Upper limit for waits that end as soon as their condition holds, so a passing test normally
// takes far less; a wait that must see nothing happen uses a fixed time of its own instead.
constexpr int generousMilliseconds = 10000;

// Long enough for the plug-in to take over the host's run loop and paint.
constexpr int settleMilliseconds = 1000;

// One plug-in instance and the window holding its editor. The two are separate members so that a
// test can close the window and open another on the same living instance.
struct HostedEditorSession
{
    HostedEditorSession()
        : plugin (test::loadPlugin())
    {
        // If loading failed there is no instance to build a window from. The window then stays
        // null, isOpen() answers false, and the test stops at its ASSERT_TRUE instead of following
        // a null pointer.
        if (plugin != nullptr)
            open();
    }

    ~HostedEditorSession()
    {
        // The window was built from the plug-in's instance, so it has to go while that instance
        // still exists. The member order, plug-in before window, gives the same sequence; keep it
        // if members are added.
        window.reset();
        plugin.reset();
    }

    // Needs a loaded plug-in. When reopening, reset the window first: the assignment builds the
    // new window before it destroys the old one, so two editors would otherwise overlap for a
    // moment.
    void open()
    {
        window = std::make_unique<test::HostedEditorWindow> (plugin->getInstance());
    }

    bool isOpen() const { return window != nullptr && window->getEditor() != nullptr; }
    // Dereferences both the window and its editor unchecked, so call it only after isOpen() has
    // answered true.
    juce::AudioProcessorEditor& editor() const { return *window->getEditor(); }

    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<test::HostedEditorWindow> window;
};

// Takes the scale as text, not as a number, so that tests can also store values that don't parse.
juce::StringPairArray storedWindowSize (const juce::String& value)
{
    juce::StringPairArray attributes;
    attributes.set ("WindowSize", value);
    return attributes;
}
} // namespace

TEST (HostedEditor, OpensAtTheDesignSizeOnACleanMachine)
{
    // Cleared before the plug-in is loaded, so that no scale saved by an earlier test decides the
    // opening size.
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());

    EXPECT_TRUE (session.window->waitForEditorSize (480, 460));
}

TEST (HostedEditor, OpensOverAPresetFolderLinkedBackToTheRoot)
{
    test::clearSettingsBase();
    const auto presets = test::getPresetsFolder();
    ASSERT_TRUE (presets.getChildFile ("User/u.vsp").create().wasOk());
    // The link makes the tree endless: User/loop leads back to the root, which holds User/loop
    // again. A folder scan that followed it without limit would never let the editor open. It has
    // to be in place before the session loads the plug-in.
    ASSERT_TRUE (juce::File::createSymbolicLink (presets.getChildFile ("User/loop"), presets.getFullPathName(), false));

    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    EXPECT_TRUE (session.window->waitForEditorSize (480, 460));
}

// The expected sizes are the scale times 480 x 460: 0.75 gives 360 x 345. "3" is held at 2, so 960
// x 920, and "0.1" at 0.5, so 240 x 230. Text that is no number is expected to end at the lower
// limit, as a zero would.
TEST (HostedEditor, OpensAtTheStoredWindowSize)
{
    struct Case
    {
        const char* stored;
        int width;
        int height;
    };

    // Values outside 0.5 .. 2 are held at the limits when they are loaded.
    const Case cases[] = {
        { "0.75", 360, 345 },
        { "1.25", 600, 575 },
        { "2.0", 960, 920 },
        { "3", 960, 920 },
        { "0.1", 240, 230 },
        { "not a number", 240, 230 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        test::clearSettingsBase();
        test::writeProductSettings (storedWindowSize (c.stored));

        // Declared inside the loop, so each case loads the plug-in after its settings are written
        // and drops it before the next case clears them.
        HostedEditorSession session;
        ASSERT_TRUE (session.isOpen());
        EXPECT_TRUE (session.window->waitForEditorSize (c.width, c.height));
    }
}

TEST (HostedEditor, HostResizesAreHeldToTheLimitsAndTheFixedAspect)
{
    struct Case
    {
        int requestedWidth;
        int requestedHeight;
        int width;
        int height;
    };

    // The smaller of the two scales wins, then the limits apply. 700 x 460 asks for about 1.46
    // across and 1 down, giving 480 x 460; 2000 x 1917 asks for about 4.17 and is held at 2; 100 x
    // 96 asks for about 0.21 and is raised to 0.5.
    const Case cases[] = {
        { 600, 575, 600, 575 },
        { 2000, 1917, 960, 920 },
        { 100, 96, 240, 230 },
        { 700, 460, 480, 460 }, // too wide for the aspect: the height decides
        { 480, 700, 480, 460 }, // too tall: the width decides
        { 960, 920, 960, 920 },
    };

    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));
    test::pumpMessages (settleMilliseconds);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requestedWidth) + " x " + juce::String (c.requestedHeight));
        session.window->requestEditorSize (c.requestedWidth, c.requestedHeight);
        EXPECT_TRUE (session.window->waitForEditorSize (c.width, c.height));
    }
}

TEST (HostedEditor, OpeningSavesTheScaleOnceAfterOneAndAHalfSeconds)
{
    test::clearSettingsBase();
    test::writeProductSettings (storedWindowSize ("0.75"));
    // Created after the test's own write and before the editor opens, so that the one write
    // expected below is the plug-in's.
    test::FileWriteCounter writes (test::getProductSettingsFile());

    // Taken before loading, so the measured time includes the load and can only be longer than the
    // save delay itself. The bound of 1400 leaves 100 ms of slack under the 1.5 seconds.
    const auto openedAt = juce::Time::getMillisecondCounter();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());

    ASSERT_TRUE (writes.pumpUntilWrites (1, generousMilliseconds));
    // Waits longer than the save delay again, so that a second save started by the first, or by a
    // late resize, would still be counted.
    writes.pumpFor (2500);

    EXPECT_EQ (writes.getNumWrites(), 1);
    EXPECT_GE (writes.getWriteTime (0) - openedAt, 1400u);
    // Exact comparison works because 0.75 has an exact binary form; the other scales read back in
    // these tests, 1.0 and 1.75, do too.
    EXPECT_EQ (test::readStoredWindowSize(), 0.75);
}

TEST (HostedEditor, ABurstOfResizesSavesOnceWithTheFinalScale)
{
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());

    // Opening schedules a save of its own. It must be finished before the burst, or it would be
    // counted as one of the burst's writes.
    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    test::FileWriteCounter writes (test::getProductSettingsFile());
    const auto burstStart = juce::Time::getMillisecondCounter();

    for (const auto width : { 600, 720, 840 })
    {
        // Multiplying before dividing keeps the integer heights exact: 575, 690 and 805. The 50 ms
        // between steps is far shorter than the save delay, so each request arrives while the save
        // for the previous one is still pending.
        session.window->requestEditorSize (width, width * 460 / 480);
        writes.pumpFor (50);
    }

    ASSERT_TRUE (writes.pumpUntilWrites (1, generousMilliseconds));
    writes.pumpFor (2500);

    EXPECT_EQ (writes.getNumWrites(), 1);
    EXPECT_GE (writes.getWriteTime (0) - burstStart, 1400u);
    // 840 / 480 = 1.75, the scale of the last request; 1.25 or 1.5 here would mean that an earlier
    // step had been saved.
    EXPECT_EQ (test::readStoredWindowSize(), 1.75);
    EXPECT_EQ (session.editor().getWidth(), 840);
    EXPECT_EQ (session.editor().getHeight(), 805);
}

TEST (HostedEditor, DoubleClickOnTheCornerResetsToScaleOneAndSaves)
{
    test::clearSettingsBase();
    test::writeProductSettings (storedWindowSize ("1.5"));

    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (720, 690));

    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    // A double click away from the corner changes nothing.
    test::FileWriteCounter writes (test::getProductSettingsFile());
    const auto bounds = session.window->getEditorScreenBounds();
    // At 720 x 690 this point is 15 pixels from the left and bottom edges, the opposite lower
    // corner from the resizer. The same counter runs on through the next double click, so the
    // final count of one covers both.
    ASSERT_TRUE (test::doubleClickOnScreen (bounds.getTopLeft() + juce::Point<int> (15, 675)));
    writes.pumpFor (1000);
    EXPECT_EQ (writes.getNumWrites(), 0);
    EXPECT_EQ (session.editor().getWidth(), 720);

    // The bottom right of a JUCE rectangle lies one past its last pixel, so the offset of 6 is
    // what brings the click inside the window, at (714, 684) from its origin.
    ASSERT_TRUE (test::doubleClickOnScreen (bounds.getBottomRight() - juce::Point<int> (6, 6)));
    EXPECT_TRUE (session.window->waitForEditorSize (480, 460));
    ASSERT_TRUE (writes.pumpUntilWrites (1, generousMilliseconds));
    writes.pumpFor (2000);

    EXPECT_EQ (writes.getNumWrites(), 1);
    EXPECT_EQ (test::readStoredWindowSize(), 1.0);
}

TEST (HostedEditor, ClosingWithASavePendingKeepsTheScaleOnlyInTheProcessor)
{
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());

    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    test::FileWriteCounter writes (test::getProductSettingsFile());
    session.window->requestEditorSize (600, 575);
    ASSERT_TRUE (session.window->waitForEditorSize (600, 575));
    // Closed as soon as the new size is reached, while the save is still waiting. Only the window
    // goes; the plug-in instance stays loaded, and the second half of the test depends on that.
    session.window.reset();

    writes.pumpFor (2500);
    EXPECT_EQ (writes.getNumWrites(), 0);
    // Still the scale that the opening save wrote, not the 1.25 of the resize.
    EXPECT_EQ (test::readStoredWindowSize(), 1.0);

    // The next editor of the same instance opens at the unsaved size.
    session.open();
    ASSERT_TRUE (session.isOpen());
    EXPECT_TRUE (session.window->waitForEditorSize (600, 575));
}

TEST (HostedEditor, AcceleratedDrawingShowsTheSameWindowAndCloses)
{
    test::clearSettingsBase();
    juce::StringPairArray accelerate;
    accelerate.set ("VS-AccelerateGUI", "1");
    // Written before the session exists, so that the setting is already there when the plug-in
    // loads.
    test::writeSharedSettings (accelerate);

    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));

    struct Shot
    {
        int width;
        int height;
        const char* name;
    };

    for (const auto& shot : { Shot { 480, 460, "hosted-editor-opengl-scale-1.png" }, Shot { 600, 575, "hosted-editor-opengl-scale-1.25.png" } })
    {
        SCOPED_TRACE (shot.name);
        session.window->requestEditorSize (shot.width, shot.height);
        ASSERT_TRUE (session.window->waitForEditorSize (shot.width, shot.height));
        test::pumpMessages (2 * settleMilliseconds);

        const auto image = test::captureScreenArea (session.window->getEditorScreenBounds());
        ASSERT_TRUE (image.isValid());
        EXPECT_TRUE (test::writeArtefactPng (image, shot.name).existsAsFile());
        // A blank or single-colour view would give only a handful of colours, so this tells a
        // painted editor from an empty one without comparing against a stored picture.
        EXPECT_GT (test::countDistinctColours (image), 200);
    }

    // The context covers the window, not the corner resizer beside it, which
    // still takes its double click.
    const auto bounds = session.window->getEditorScreenBounds();
    // The last shot left the window at 600 x 575, so returning to 480 x 460 is a real change and
    // not the size it already had.
    ASSERT_TRUE (test::doubleClickOnScreen (bounds.getBottomRight() - juce::Point<int> (6, 6)));
    EXPECT_TRUE (session.window->waitForEditorSize (480, 460));

    // Closes the editor with the plug-in still loaded, then pumps messages so that work queued by
    // the closing can run before the session's destructor drops the plug-in.
    session.window.reset();
    test::pumpMessages (500);
}

TEST (HostedEditor, ScreenshotsAtScaleOneAndTwoShowThePlugInsDrawing)
{
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));

    struct Shot
    {
        int width;
        int height;
        const char* name;
    };

    // The lower shot is the size the editor opens at; the upper one is the largest that the limits
    // allow.
    for (const auto& shot : { Shot { 480, 460, "hosted-editor-scale-1.png" }, Shot { 960, 920, "hosted-editor-scale-2.png" } })
    {
        SCOPED_TRACE (shot.name);
        session.window->requestEditorSize (shot.width, shot.height);
        ASSERT_TRUE (session.window->waitForEditorSize (shot.width, shot.height));
        test::pumpMessages (settleMilliseconds);

        const auto image = test::captureScreenArea (session.window->getEditorScreenBounds());
        ASSERT_TRUE (image.isValid());
        EXPECT_TRUE (test::writeArtefactPng (image, shot.name).existsAsFile());

        // The host paints its view black; the background artwork has many colours.
        EXPECT_GT (test::countDistinctColours (image), 200);
    }
}

namespace
{
/** Real clicks of the X server's pointer at positions in the editor. */
struct EditorPointer
{
    // The origin is a screen position read once. Positions passed to the methods are relative to
    // it, so a window that moves needs a new EditorPointer.
    explicit EditorPointer (juce::Point<int> editorOrigin)
        : origin (editorOrigin)
    {
    }

    // Messages are pumped after each step so that the editor can handle the move, the press and
    // the release one after another, as it would with a hand on the mouse.
    void click (juce::Point<int> position)
    {
        pointer.moveTo (origin + position);
        test::pumpMessages (50);
        pointer.press (test::RealPointer::left);
        test::pumpMessages (20);
        pointer.release (test::RealPointer::left);
        test::pumpMessages (150);
    }

    void dragUp (juce::Point<int> from, int pixels)
    {
        pointer.moveTo (origin + from);
        test::pumpMessages (50);
        pointer.press (test::RealPointer::left);
        test::pumpMessages (50);

        // Moves in steps of 5 so that the editor sees a drag and not one jump: 40 pixels make
        // eight moves. A distance that is no multiple of 5 is cut short, 42 ending at 40, and one
        // below 5 gives a plain click.
        for (int moved = 5; moved <= pixels; moved += 5)
        {
            pointer.moveTo (origin + from.translated (0, -moved));
            test::pumpMessages (40);
        }

        pointer.release (test::RealPointer::left);
        test::pumpMessages (200);
    }

    test::RealPointer pointer;
    juce::Point<int> origin;
};

/** Pixels of the area that differ by more than a faint trace, such as the
    edge a finished fade can leave a level or two darker. */
int countDifferentPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    constexpr int faintTrace = 4;
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
            // Each colour channel is judged alone: a difference of 4 still counts as equal, 5 in a
            // single channel makes the pixel different. Alpha is not compared.
            const auto differs = std::abs (pa.getRed() - pb.getRed()) > faintTrace
                                 || std::abs (pa.getGreen() - pb.getGreen()) > faintTrace
                                 || std::abs (pa.getBlue() - pb.getBlue()) > faintTrace;
            count += differs ? 1 : 0;
        }

    return count;
}

// At scale 1 the options menu opens below the gear button (bottom at y 33)
// with a 2-pixel border, rows 21 pixels high and separators of 10: the last
// row, the about item, spans y 243 to 264. The menu ends at the window's right edge.
const juce::Point<int> gearButton { 424, 23 };
// These points hold only at scale 1 with the window at 480 x 460. This one is the middle of the
// row that spans y 243 to 264.
const juce::Point<int> aboutItem { 400, 253 };
const juce::Point<int> aboutLogo { 240, 100 };
const juce::Point<int> bypassSwitch { 454, 23 };
// Taken from the editor's own layout table, so it follows the knob if the layout changes. The
// inner cutoffKnob is an index into that table; this one is a point.
const auto cutoffKnob = design::layout::knobs[design::layout::cutoffKnob].bounds.getCentre();
} // namespace

TEST (HostedEditor, OptionsMenuOpensTheAboutBoxWhichTheFirstClickOffTheLogoCloses)
{
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));
    test::pumpMessages (settleMilliseconds);

    EditorPointer pointer (session.window->getEditorScreenBounds().getTopLeft());
    ASSERT_TRUE (pointer.pointer.isAvailable());
    const auto capture = [&]
    { return test::captureScreenArea (session.window->getEditorScreenBounds()); };

    // The window with nothing open over it. Later captures are compared with it, both to see that
    // something is shown and to see that it has gone again.
    const auto plain = capture();
    ASSERT_TRUE (plain.isValid());

    pointer.click (gearButton);
    test::pumpMessages (300);
    const auto menu = capture();
    EXPECT_TRUE (test::writeArtefactPng (menu, "hosted-options-menu.png").existsAsFile());
    // The area runs from (320, 40) to (460, 260), just under the gear. It holds 30800 pixels, so
    // about a sixth of them must change.
    EXPECT_GT (countDifferentPixels (plain, menu, { 320, 40, 140, 220 }), 5000) << "the menu is drawn below the gear";

    pointer.click (aboutItem);
    test::pumpMessages (300);
    const auto about = capture();
    EXPECT_TRUE (test::writeArtefactPng (about, "hosted-about-window.png").existsAsFile());

    // The panel from (120, 71) to (360, 393), light; around it the window at half strength.
    const auto dimmed = [&] (juce::Point<int> p)
    { return plain.getPixelAt (p.x, p.y).interpolatedWith (juce::Colour (0xff202020), 0.5f); };

    // The first four points lie 3 pixels outside the left, right, top and bottom edges of the
    // panel, the inside points below 4 pixels within them. Together they pin each edge to a few
    // pixels. The last point checks that the dimming reaches far from the panel.
    for (const auto& outside : { juce::Point<int> { 117, 230 }, { 363, 230 }, { 240, 68 }, { 240, 396 }, { 20, 440 } })
    {
        SCOPED_TRACE ("outside " + outside.toString());
        EXPECT_NEAR (about.getPixelAt (outside.x, outside.y).getRed(), dimmed (outside).getRed(), 4);
        EXPECT_NEAR (about.getPixelAt (outside.x, outside.y).getGreen(), dimmed (outside).getGreen(), 4);
    }

    for (const auto& inside : { juce::Point<int> { 124, 230 }, { 356, 230 }, { 240, 75 }, { 240, 389 } })
    {
        SCOPED_TRACE ("inside " + inside.toString());
        EXPECT_GT (about.getPixelAt (inside.x, inside.y).getRed(), 0xc0);
    }

    // Three logo clicks show nothing; the fourth brings the balloon over the name.
    const juce::Rectangle<int> balloonArea (135, 148, 210, 40);

    for (int i = 0; i < 3; ++i)
        pointer.click (aboutLogo);

    test::pumpMessages (400);
    // Compared with the open box, not with the plain window, since the box has to stay up during
    // these clicks.
    EXPECT_LE (countDifferentPixels (about, capture(), balloonArea), 10);

    pointer.click (aboutLogo);
    test::pumpMessages (500);
    const auto balloon = capture();
    EXPECT_TRUE (test::writeArtefactPng (balloon, "hosted-about-window-balloon.png").existsAsFile());
    EXPECT_GT (countDifferentPixels (about, balloon, balloonArea), 200);

    // A click on the balloon takes it away and leaves the box.
    pointer.click (balloonArea.getCentre());
    test::pumpMessages (500);
    EXPECT_LE (countDifferentPixels (about, capture(), balloonArea), 10);

    // A click over the Bypass switch closes the box and does not reach the switch.
    auto* bypass = session.plugin->findParameter ("Bypass");
    ASSERT_NE (bypass, nullptr);
    // The parameter must start at 0.5 or above, because a click that reaches the switch is what
    // takes it below. Otherwise the unchanged value after the next click would prove nothing.
    ASSERT_GE (bypass->getValue(), 0.5f);
    pointer.click (bypassSwitch);
    test::pumpMessages (400);

    EXPECT_GE (bypass->getValue(), 0.5f);
    // The area starts at y 50 and so leaves out the top strip with the gear and the switch, where
    // the pointer now rests.
    EXPECT_LE (countDifferentPixels (plain, capture(), { 0, 50, 480, 400 }), 50) << "the window undimmed again";

    // With the box gone the same click reaches the switch.
    pointer.click (bypassSwitch);
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return bypass->getValue() < 0.5f; },
                                          generousMilliseconds));

    // A drag that starts over the CUTOFF knob closes the box and leaves the knob alone.
    auto& instance = session.plugin->getInstance();
    auto* cutoff = session.plugin->findParameter ("Filter Cutoff");
    ASSERT_NE (cutoff, nullptr);
    test::GestureRecorder host;
    // The processor keeps a plain pointer to the recorder, and the session outlives it. Use only
    // EXPECT checks from here to removeListener: a failing ASSERT would return early and leave
    // that pointer dangling.
    instance.addListener (&host);
    const auto cutoffBefore = cutoff->getValue();

    pointer.click (gearButton);
    test::pumpMessages (300);
    pointer.click (aboutItem);
    test::pumpMessages (300);
    EXPECT_GT (countDifferentPixels (plain, capture(), { 0, 50, 480, 400 }), 5000) << "the box is open again";

    pointer.dragUp (cutoffKnob, 40);
    test::pumpMessages (400);
    EXPECT_EQ (cutoff->getValue(), cutoffBefore);
    // An unchanged value alone would miss a gesture that began and ended without moving the knob;
    // the recorder would show its "begin" and "end". On failure, the events of all parameters are
    // printed.
    EXPECT_TRUE (host.eventsOf (cutoff->getParameterIndex()).isEmpty()) << host.events.joinIntoString (",");
    EXPECT_LE (countDifferentPixels (plain, capture(), { 0, 50, 480, 400 }), 200) << "the box closed";

    // The same drag with the box gone turns the knob.
    pointer.dragUp (cutoffKnob, 40);
    // Polls, since the new value may arrive after the drag has ended. The rise of more than 0.1 is
    // on the parameter's 0 to 1 scale, and shows that the previous drag was stopped by the box and
    // not aimed at the wrong place.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return cutoff->getValue() > cutoffBefore + 0.1f; },
                                          generousMilliseconds));
    instance.removeListener (&host);
}
