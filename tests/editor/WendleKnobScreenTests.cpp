/*
 * Drives WendleKnob controls with the X server's real pointer and keys, then checks the value, the
 * Slider's events, the context menu and the two balloons. The fixture puts one knob on a desktop
 * window and hangs a mouse watcher, a Slider log and an action recorder on it. Its press, release
 * and wheel helpers send an X event and pump messages until the watcher has counted it, so checks
 * run after the knob has handled the input. Knob and parameter stay separate throughout: the knob
 * takes the parameter's value in syncFromParameter, and turning it leaves the parameter alone.
 */
#include "tests/editor/WatchedPointer.h"

#include "editor/controls/ControlMenu.h"
#include "editor/controls/KnobTypeInBalloon.h"
#include "editor/controls/KnobValueBalloon.h"
#include "editor/controls/WendleKnob.h"
#include "tests/editor/ControlsTestSupport.h"
#include "tests/editor/KnobTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using wendle::WendleKnob;

/** The open menu windows inside a component, the outermost first. */
juce::Array<juce::Component*> menuWindowsIn (juce::Component& parent)
{
    juce::Array<juce::Component*> windows;

    // Menus open as child components named "menu", so a submenu is a second child of the same
    // parent and comes after the menu that opened it.
    for (auto* child : parent.getChildren())
        if (child->getName() == "menu" && child->isVisible())
            windows.add (child);

    return windows;
}

/** The heights of a shown menu's rows, in order. */
juce::Array<int> rowHeights (juce::Component& menuWindow)
{
    juce::Array<int> heights;

    // Separators are children too and take an index: in "Edit Value", separator, "Parameter Lock"
    // the last item is row 2, not row 1.
    for (auto* row : menuWindow.getChildren())
        heights.add (row->getHeight());

    return heights;
}

/** A knob set up as the main panel sets up its knobs, on a real desktop
        window, turned with the X server's pointer. */
class KnobOnScreenTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, while TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE (pointer.isAvailable()) << "needs an X display with the XTest extension";

        auto& host = bench.host;
        host.setTopLeftPosition (100, 100);
        host.addToDesktop (0);
        host.setVisible (true);
        // The pointer works in screen coordinates, so the window must be up before a test asks for
        // the knob's screen bounds.
        ASSERT_TRUE (test::pumpMessagesUntil ([&host]
                                              { return host.isShowing(); },
                                              3000));
        test::pumpMessages (100);

        // The last two numbers are the knob's left and top inside the host; the type-in balloon's
        // expected bounds are worked out from the same 193 and 335.
        bench.attachLikeThePanel (knob, bench.processor.delayFeedback, SharedData::largeKnobSlot, 129, 193, 335);
        // The false leaves out events of the knob's child components. JUCE calls a mouse listener
        // after the component's own handler, so once the watcher has counted a press the knob has
        // already acted on it.
        knob.addMouseListener (&watcher, false);
        knob.addListener (&sliderLog);
        knob.addActionListener (&actions);
    }

    void TearDown() override
    {
        // Parked away from the window first, so that the next test's knob does not appear under
        // the pointer and get an enter nobody asked for.
        pointer.moveTo (farCorner);
        // A test may end with its menu still open. The menu is a child of the host, so it goes
        // before the host leaves the desktop.
        test::closeAllModals();
        knob.removeMouseListener (&watcher);
        bench.host.removeFromDesktop();
    }

    // Worked out afresh on each call, in screen coordinates as the X pointer needs them.
    juce::Point<int> centre() const { return knob.getScreenBounds().getCentre(); }

    // The watcher does not count moves, and a move may end over no component at all, so this pumps
    // for a fixed 30 ms instead of waiting for an arrival.
    void moveTo (juce::Point<int> position)
    {
        pointer.moveTo (position);
        test::pumpMessages (30);
    }

    // A timeout in the wait marks the test as failed but returns from the helper alone; the
    // calling test runs on. The same holds for release() and wheelStep().
    void press (int xButton)
    {
        test::pressAndWait (pointer, watcher, xButton);
    }

    void release (int xButton)
    {
        test::releaseAndWait (pointer, watcher, xButton);
    }

    /** Presses at the centre, moves up in steps and lets go. */
    void dragUp (int xButton, int pixels)
    {
        moveTo (centre());
        press (xButton);

        // Steps of 5 px make a series of drag events rather than one jump: 40 pixels give eight
        // moves, 20 give four. A distance that is not a multiple of 5 stops at the last full step.
        for (int moved = 5; moved <= pixels; moved += 5)
            moveTo (centre().translated (0, -moved));

        release (xButton);
    }

    /** One notch of the real wheel over the knob: X buttons 4 (up) and 5 (down). */
    void wheelStep (bool up)
    {
        const auto wheelsBefore = watcher.wheels;
        const auto button = up ? 4 : 5;
        // Sent on the pointer directly, because the fixture's press() waits for a mouseDown, and
        // buttons 4 and 5 arrive as wheel moves instead.
        pointer.press (button);
        pointer.release (button);
        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return watcher.wheels > wheelsBefore; },
                                              3000));
        // X times its events in milliseconds, and the Slider drops a wheel
        // event with the time of the one before.
        test::pumpMessages (20);
    }

    static bool settled (WendleKnob::WendleSphereEditValueKnob& balloon)
    {
        // Asks about any animation the animator runs, fade-in or fade-out. The result is false
        // when it is still running after 3 seconds, so callers assert on it.
        return test::pumpMessagesUntil ([&balloon]
                                        { return ! balloon.animator.isAnimating(); },
                                        3000);
    }

    /** Where no test window or menu ever opens. */
    const juce::Point<int> farCorner { 1900, 1060 };
    // Members are destroyed in reverse order: the knob goes before the bench whose host and
    // parameter it uses, and the pointer goes last, letting go of buttons and keys a failed test
    // left held.
    test::RealPointer pointer;
    test::KnobBench bench;
    WendleKnob knob { {} };
    test::MouseWatcher watcher;
    test::SliderLog sliderLog;
    test::ActionRecorder actions;
};

TEST_F (KnobOnScreenTest, DragGivesOneStartTheValueChangesAndOneEnd)
{
    const auto parameterBefore = bench.processor.delayFeedback->getValue();

    dragUp (test::RealPointer::left, 40);

    ASSERT_FALSE (sliderLog.events.isEmpty());
    EXPECT_EQ (sliderLog.events[0], "start");
    EXPECT_EQ (sliderLog.events[sliderLog.events.size() - 1], "end");
    EXPECT_EQ (sliderLog.count ("start"), 1);
    EXPECT_EQ (sliderLog.count ("end"), 1);
    EXPECT_GE (sliderLog.count ("value"), 2);
    // At 250 pixels for the full range, the 40 pixel drag is worth 0.16, from 0.5 to 0.66. The
    // check asks for more than 0.62, which leaves 10 pixels of slack for the start of the drag.
    EXPECT_GT (knob.getValue(), 0.5 + 30.0 / 250.0) << "up turns the knob up";
    EXPECT_FALSE (knob.isDragging);
    EXPECT_EQ (bench.processor.delayFeedback->getValue(), parameterBefore) << "the knob never writes its parameter";
}

TEST_F (KnobOnScreenTest, SyncLeavesAHeldKnobAloneAndAdoptsSilentlyAfterTheRelease)
{
    moveTo (centre());
    press (test::RealPointer::left);
    moveTo (centre().translated (0, -20));
    const auto turned = knob.getValue();
    ASSERT_GT (turned, 0.5);

    // The host moves the parameter while the knob is held.
    bench.processor.delayFeedback->setValueNotifyingHost (0.1f);
    // The parameter now says 0.1 while the knob stands above 0.5, so a sync that did not respect
    // the held button would show at once.
    knob.syncFromParameter();
    EXPECT_EQ (knob.getValue(), turned) << "the refresh does not fight the hand";

    release (test::RealPointer::left);
    // Drops the drag's own start, value and end entries, so that whatever is logged from here on
    // comes from the sync.
    sliderLog.events.clear();
    knob.syncFromParameter();
    EXPECT_NEAR (knob.getValue(), 0.1, 1e-6);
    // Gives a notification posted asynchronously the time to reach the log before the log is
    // checked.
    test::pumpMessages (30);
    EXPECT_TRUE (sliderLog.events.isEmpty()) << "adopted without a value change";
}

TEST_F (KnobOnScreenTest, AltClickResetsToTheDefaultWithoutADrag)
{
    // Set without a notification, so the log is still empty when the click comes and the exact
    // list below holds the reset alone.
    knob.setValue (0.9, juce::dontSendNotification);
    moveTo (centre());

    // Alt goes down before the press, because the knob decides at the press whether to reset or to
    // start a drag.
    pointer.setAlt (true);
    press (test::RealPointer::left);
    // Held and moved: nothing turns.
    moveTo (centre().translated (0, -30));
    release (test::RealPointer::left);
    pointer.setAlt (false);

    EXPECT_NEAR (knob.getValue(), bench.processor.delayFeedback->getDefaultValue(), 1e-6);
    // A drag begun by this press would have added further value entries for the 30 pixel move, and
    // the exact comparison would fail.
    EXPECT_EQ (sliderLog.events, juce::StringArray ("start", "value 0.5000", "end")) << "the reset alone, in one pair";
}

TEST_F (KnobOnScreenTest, DoubleClickResetsToTheDefault)
{
    knob.setValue (0.2, juce::dontSendNotification);
    moveTo (centre());

    // The two clicks follow each other with no pause but the wait for each event, at one position,
    // so JUCE counts them as a double click.
    press (test::RealPointer::left);
    release (test::RealPointer::left);
    press (test::RealPointer::left);
    release (test::RealPointer::left);
    test::pumpMessages (50);

    EXPECT_NEAR (knob.getValue(), bench.processor.delayFeedback->getDefaultValue(), 1e-6);
    // The number of pairs is left open, since each of the two clicks may make its own; what
    // matters is that no start is left without its end.
    EXPECT_EQ (sliderLog.count ("start"), sliderLog.count ("end"));
    ASSERT_NE (knob.valueBalloon, nullptr);
    // A plain release sets 500 ms instead, as BalloonShowsWhileHeldAndFadesAfterTheRelease checks,
    // so 600 tells the two paths apart.
    EXPECT_EQ (knob.valueBalloon->getTimerInterval(), 600) << "the double click restarts the balloon's hide";
}

TEST_F (KnobOnScreenTest, ShiftClickOpensTheTypeInBalloonAndStartsNoDrag)
{
    // A real drag first, so the Slider holds a finished drag's start.
    dragUp (test::RealPointer::left, 20);
    sliderLog.events.clear();
    // The drag has moved the knob off its starting value, so a click that reset it or brought back
    // an older value would be noticed.
    const auto valueBefore = knob.getValue();

    moveTo (centre());
    pointer.setShift (true);
    press (test::RealPointer::left);

    ASSERT_NE (knob.typeInBalloon, nullptr);
    auto& balloon = *knob.typeInBalloon;
    const auto* parameter = bench.processor.delayFeedback;
    // The text comes from the parameter, which the drag above did not write, and not from the
    // turned knob. The 12 is the longest text asked of the parameter.
    EXPECT_EQ (balloon.editor.getText(), parameter->getText (parameter->getValue(), 12));
    EXPECT_TRUE (balloon.isVisible());
    EXPECT_TRUE (balloon.editor.hasKeyboardFocus (false));
    EXPECT_EQ (balloon.editor.getCaretPosition(), balloon.editor.getTotalNumChars());
    EXPECT_EQ (balloon.getParentComponent(), &bench.host);
    // The knob's left and top are 193 and 335, so the balloon starts at 191, 304; being 70 wide,
    // it has its centre at x 226.
    EXPECT_EQ (balloon.getBounds(), juce::Rectangle<int> (193 - 2, 335 - 31, 70, 28)) << "centred, 31 px above the knob's top";

    // A following drag turns nothing and fades the balloon out at once.
    test::pumpMessages (100);
    // The button and Shift are both still down from the click that opened the balloon, so this
    // move is a drag of that same press.
    moveTo (centre().translated (0, -30));
    EXPECT_FALSE (balloon.isVisible());
    release (test::RealPointer::left);
    pointer.setShift (false);

    EXPECT_EQ (knob.getValue(), valueBefore);
    EXPECT_TRUE (sliderLog.events.isEmpty());
}

TEST_F (KnobOnScreenTest, RightClickOpensTheMenuAtTheMouseAndNeverTurns)
{
    const auto valueBefore = knob.getValue();
    // Off the centre by about 11 pixels, so a menu that opened at the knob's centre instead of at
    // the mouse would miss the limit of 8 below.
    const auto at = centre().translated (10, 5);
    moveTo (at);

    press (test::RealPointer::right);
    auto* menu = test::findModal<juce::Component>();
    ASSERT_NE (menu, nullptr);
    const auto menuBounds = menu->getScreenBounds();
    // The menu may unfold downwards or upwards from the mouse, so either its top left or its
    // bottom left corner may be the near one.
    const auto nearestCorner = juce::jmin (menuBounds.getTopLeft().getDistanceFrom (at), menuBounds.getBottomLeft().getDistanceFrom (at));
    EXPECT_LT (nearestCorner, 8) << "opens at the mouse: " << menuBounds.toString() << " for " << at.toString();
    EXPECT_EQ (menu->getParentComponent(), &bench.host) << "inside the window, as a child of the knob's parent";
    moveTo (at.translated (0, 40));
    // The release comes away from where the press was made, yet JUCE sends it to the component
    // that took the press, so the watcher on the knob still counts it.
    release (test::RealPointer::right);

    EXPECT_EQ (test::describeMenu (knob.contextMenu), "Edit Value:8,---,Parameter Lock{Lock:1,---,Lock All:3,Unlock All:4}");
    EXPECT_EQ (knob.getValue(), valueBefore);
    EXPECT_TRUE (sliderLog.events.isEmpty());
    EXPECT_EQ (knob.valueBalloon, nullptr) << "a menu press shows no value";
    EXPECT_FALSE (knob.isDragging) << "the release after the menu opened still ends the press";
}

TEST_F (KnobOnScreenTest, ShownMenuRowsAreTwentyFourHigh)
{
    moveTo (centre());
    press (test::RealPointer::right);
    auto windows = menuWindowsIn (bench.host);
    ASSERT_EQ (windows.size(), 1);
    // "Edit Value", the separator, "Parameter Lock".
    const auto rows = rowHeights (*windows[0]);
    ASSERT_EQ (rows.size(), 3);
    EXPECT_EQ (rows[0], 24);
    EXPECT_EQ (rows[2], 24);

    // Held over "Parameter Lock", its submenu opens with the same height.
    moveTo (windows[0]->getChildComponent (2)->getScreenBounds().getCentre());
    // Submenus open after a delay, so the test polls for the second menu window while the pointer
    // rests on the row.
    ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                          { return menuWindowsIn (bench.host).size() == 2; },
                                          3000));
    const auto lockRows = rowHeights (*menuWindowsIn (bench.host)[1]);
    // Four rows with the separator at index 1, which is why the height checks go from row 0 to row
    // 2.
    ASSERT_EQ (lockRows.size(), 4);
    EXPECT_EQ (lockRows[0], 24) << "Lock";
    EXPECT_EQ (lockRows[2], 24) << "Lock All";
    EXPECT_EQ (lockRows[3], 24) << "Unlock All";

    // Let go far away: nothing chosen.
    moveTo (farCorner);
    release (test::RealPointer::right);
    test::pumpMessages (50);
    EXPECT_FALSE (knob.locked);
    // The knob sends its name each time the pointer enters it. With those messages taken out, one
    // left over would mean that a lock item had been chosen.
    actions.messages.removeString ("WendleKnobName");
    EXPECT_TRUE (actions.messages.isEmpty());
}

TEST_F (KnobOnScreenTest, RealWheelNotches)
{
    WendleKnob spheres { {} };
    // A second knob on the same watcher and log as the fixture's; the pointer's position decides
    // which of the two gets a notch.
    bench.attachLikeThePanel (spheres, bench.processor.spheres, SharedData::spheresKnobSlot, 10, 353, 161);
    spheres.linkedParameter = bench.processor.spheres;
    spheres.useLinkedFrame = true;
    spheres.addMouseListener (&watcher, false);
    spheres.addListener (&sliderLog);

    // One notch is 50/256 of a wheel unit; a continuous knob turns 0.15 of
    // its length per unit, inside one drag start and end. The Spheres knob
    // steps by 1/9 from the Slider's value, wraps, and the Slider snaps to 0.1.
    const auto notch = 0.15 * 50.0 / 256.0;

    struct Case
    {
        bool onSpheres;
        double before;
        bool up;
        double after;
    };

    // A notch is about 0.0293, so the continuous knob goes from 0.5 to about 0.5293 or 0.4707, and
    // stays at 1.0 when turned up there. The Spheres knob has no end stop: up from 1.0 gives 0.0
    // and down from 0.0 gives 1.0.
    const Case cases[] = {
        { false, 0.5, true, 0.5 + notch },
        { false, 0.5, false, 0.5 - notch },
        { false, 1.0, true, 1.0 },
        { true, 0.5, true, 0.7 },
        { true, 0.5, false, 0.4 },
        { true, 1.0, true, 0.0 },
        { true, 0.0, false, 1.0 },
    };

    for (const auto& c : cases)
    {
        auto& target = c.onSpheres ? spheres : knob;
        target.setValue (c.before, juce::dontSendNotification);
        moveTo (target.getScreenBounds().getCentre());
        // Cleared once the value is set and the pointer is in place, so the counts below belong to
        // this one notch.
        sliderLog.events.clear();

        wheelStep (c.up);

        const auto trace = juce::String (c.onSpheres ? "Spheres " : "continuous ") + juce::String (c.before) + (c.up ? " up" : " down");
        EXPECT_NEAR (target.getValue(), c.after, 1e-6) << trace;
        // The Spheres knob changes its value without a drag around it, and a continuous knob
        // already at its end reports nothing, so both expect no start or end.
        const auto drags = c.onSpheres || c.before == c.after ? 0 : 1;
        EXPECT_EQ (sliderLog.count ("start"), drags) << trace;
        EXPECT_EQ (sliderLog.count ("end"), drags) << trace;
        EXPECT_EQ (sliderLog.count ("value"), c.before == c.after ? 0 : 1) << trace;
    }

    EXPECT_FLOAT_EQ (bench.processor.delayFeedback->getValue(), 0.5f) << "the wheel never writes the parameter itself";

    // The first wheel made each knob's balloon without a hide timer; each
    // further notch hides it 600 ms later.
    ASSERT_NE (spheres.valueBalloon, nullptr);
    EXPECT_TRUE (spheres.valueBalloon->isVisible());
    EXPECT_EQ (spheres.valueBalloon->getTimerInterval(), 600);

    // An unused knob is needed to see the first notch alone, as the loop has already turned the
    // other two several times.
    WendleKnob fresh { {} };
    bench.attachLikeThePanel (fresh, bench.processor.mix, SharedData::largeKnobSlot, 129, 55, 190);
    fresh.addMouseListener (&watcher, false);
    moveTo (fresh.getScreenBounds().getCentre());
    wheelStep (false);
    ASSERT_NE (fresh.valueBalloon, nullptr);
    EXPECT_TRUE (fresh.valueBalloon->isVisible());
    EXPECT_FALSE (fresh.valueBalloon->isTimerRunning()) << "it goes with the next exit";
    // Leaving the knob starts the 500 ms hide that the first notch did not start.
    moveTo (farCorner);
    EXPECT_EQ (fresh.valueBalloon->getTimerInterval(), 500);

    spheres.removeMouseListener (&watcher);
    fresh.removeMouseListener (&watcher);
}

TEST_F (KnobOnScreenTest, LeftHandedMouseSwapsTheButtons)
{
    knob.leftHandedMouse = true;
    const auto valueBefore = knob.getValue();

    moveTo (centre());
    press (test::RealPointer::left);
    EXPECT_NE (test::findModal<juce::Component>(), nullptr) << "a physical left press opens the menu";
    release (test::RealPointer::left);
    EXPECT_EQ (knob.getValue(), valueBefore);
    // The menu must be gone before the drag, or the next press would meet an open menu instead of
    // a plain knob.
    test::closeAllModals();

    dragUp (test::RealPointer::right, 40);
    EXPECT_EQ (test::findModal<juce::Component>(), nullptr);
    EXPECT_GT (knob.getValue(), valueBefore) << "a physical right drag turns the knob";
    // One start in the whole test: the right drag made it, and the left press that opened the menu
    // added none.
    EXPECT_EQ (sliderLog.count ("start"), 1);
    EXPECT_EQ (sliderLog.count ("end"), 1);
}

TEST_F (KnobOnScreenTest, EveryEnterSendsTheKnobsName)
{
    // Each round begins outside the knob, so it makes exactly one enter. Two rounds show that the
    // second enter is sent again, although the name has not changed.
    for (int i = 0; i < 2; ++i)
    {
        moveTo (farCorner);
        moveTo (centre());
    }

    ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                          { return actions.messages.size() == 2; },
                                          3000));
    EXPECT_EQ (actions.messages, juce::StringArray ("WendleKnobName", "WendleKnobName"));
}

TEST_F (KnobOnScreenTest, BalloonShowsWhileHeldAndFadesAfterTheRelease)
{
    moveTo (centre());
    press (test::RealPointer::left);

    ASSERT_NE (knob.valueBalloon, nullptr);
    auto& balloon = *knob.valueBalloon;
    EXPECT_TRUE (balloon.isVisible());
    EXPECT_EQ (balloon.getParentComponent(), &bench.host);
    ASSERT_TRUE (test::pumpMessagesUntil ([&balloon]
                                          { return balloon.getAlpha() > 0.9f && ! balloon.animator.isAnimating(); },
                                          3000));
    // JUCE keeps a component's alpha in steps of 1/255, so 240/255, about 0.94, can be compared
    // exactly once the fade-in has ended.
    EXPECT_EQ (balloon.getAlpha(), 240.0f / 255.0f);
    EXPECT_EQ (balloon.text, knob.getTextFromValue (knob.getValue()));
    release (test::RealPointer::left);
    EXPECT_EQ (balloon.getTimerInterval(), 500);

    // Pressed again before the hide: the balloon stays however long it is held.
    press (test::RealPointer::left);
    // Longer than the 500 ms set by the first release: a hide timer still running from it would
    // have taken the balloon away by now.
    test::pumpMessages (800);
    EXPECT_TRUE (balloon.isVisible());
    EXPECT_EQ (balloon.getAlpha(), 240.0f / 255.0f);
    release (test::RealPointer::left);

    // The balloon turns invisible as its fade-out begins, so the alpha is checked as well to know
    // that the fade has run to its end.
    ASSERT_TRUE (test::pumpMessagesUntil ([&balloon]
                                          { return ! balloon.isVisible() && balloon.getAlpha() == 0.0f; },
                                          3000));
}
TEST_F (KnobOnScreenTest, ValueBalloonReopenedDuringItsFadeOutShowsAgain)
{
    struct Case
    {
        int millisecondsIntoTheFade;
        bool byAPress;
    };

    // A press ends the fade-out at alpha 0 and fades in afresh; a fade-in
    // asked for alone ends it and shows the balloon fully at once.
    const Case cases[] = {
        { 0, false },
        { 100, true },
        { 200, false },
        { 0, true },
        { 150, false },
        { 250, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("reopened ") + juce::String (c.millisecondsIntoTheFade) + " ms into the fade-out by "
                      + (c.byAPress ? "a press on the knob" : "its fade-in"));

        moveTo (centre());
        press (test::RealPointer::left);
        release (test::RealPointer::left);
        ASSERT_NE (knob.valueBalloon, nullptr);
        auto& balloon = *knob.valueBalloon;
        // Invisible but still animating is the mark of a running fade-out. The wait also covers
        // the 500 ms hide timer that the release started.
        ASSERT_TRUE (test::pumpMessagesUntil ([&balloon]
                                              { return ! balloon.isVisible() && balloon.animator.isAnimating (&balloon); },
                                              3000))
            << "the fade-out began";
        test::pumpMessages (c.millisecondsIntoTheFade);
        // Pumping can take longer than asked, and the fade may be over by now. What holds only in
        // the middle of a fade is checked only if it was still running here.
        const auto stillFading = balloon.animator.isAnimating (&balloon);

        if (c.byAPress)
        {
            press (test::RealPointer::left);
            EXPECT_TRUE (balloon.isVisible());

            if (stillFading)
            {
                EXPECT_TRUE (balloon.animator.isAnimating (&balloon)) << "a fresh fade-in";
                // A new fade-in starts from alpha 0, so right after the press it cannot have
                // reached its full value yet.
                EXPECT_LT (balloon.getAlpha(), 240.0f / 255.0f);
            }
        }
        else
        {
            balloon.fadeIn();
            EXPECT_TRUE (balloon.isVisible());

            if (stillFading)
            {
                EXPECT_FALSE (balloon.animator.isAnimating (&balloon)) << "the fade ended";
                EXPECT_EQ (balloon.getAlpha(), 240.0f / 255.0f) << "shown fully at once";
            }
        }

        // Whichever way the balloon was reopened, it must end visible at full alpha; an old
        // fade-out still at work would pull it back down.
        ASSERT_TRUE (test::pumpMessagesUntil ([&balloon]
                                              { return ! balloon.animator.isAnimating(); },
                                              3000));
        EXPECT_TRUE (balloon.isVisible());
        EXPECT_EQ (balloon.getAlpha(), 240.0f / 255.0f);

        if (c.byAPress)
            release (test::RealPointer::left);
    }
}

// Keyboard focus needs the window to keep the X focus, so these run here,
// alone.
TEST_F (KnobOnScreenTest, TypeInReturnWritesWhatTheParameterMakesOfTheText)
{
    WendleKnob gain { {} };
    bench.attachLikeThePanel (gain, bench.processor.filterOutput, SharedData::smallKnobSlot, 129, 251, 159);
    test::SliderLog gainLog;
    gain.addListener (&gainLog);
    auto* parameter = bench.processor.filterOutput;

    // A plain number, one with a unit, a text that is no number, and a large negative value. The
    // expected result comes from the parameter's own getValueForText, so the balloon must not read
    // or limit the text by rules of its own.
    for (const auto* typed : { "6", "-12 dB", "abc", "-200" })
    {
        // From the second text on, the balloon is already open, and opening it again must refresh
        // its text and keep the focus.
        gain.openTypeInBalloon();
        auto& typeIn = *gain.typeInBalloon;
        EXPECT_EQ (typeIn.editor.getText(), parameter->getText (parameter->getValue(), 12));
        ASSERT_TRUE (typeIn.editor.hasKeyboardFocus (false));

        typeIn.editor.setText (typed, false);
        typeIn.editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        test::pumpMessages (30);

        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getValueForText (typed)) << typed;
        // After Return the editor shows the parameter's own wording of the new value, which may
        // differ from what was typed.
        EXPECT_EQ (typeIn.editor.getText(), parameter->getText (parameter->getValue(), 12)) << typed;
        EXPECT_TRUE (typeIn.editor.hasKeyboardFocus (false)) << "the balloon stays open for the next entry";
        EXPECT_EQ (typeIn.editor.getCaretPosition(), typeIn.editor.getTotalNumChars());
        EXPECT_TRUE (typeIn.isVisible());
    }

    EXPECT_TRUE (gainLog.events.isEmpty()) << "the Slider follows on the next sync only";
    gain.syncFromParameter();
    EXPECT_NEAR (gain.getValue(), parameter->getValue(), 1e-6);

    // Escape: hidden after its delay and the fade.
    auto& typeIn = *gain.typeInBalloon;
    ASSERT_TRUE (settled (typeIn));
    typeIn.editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    test::pumpMessages (30);
    // Escape hides after 250 ms, half the delay that follows a lost focus.
    EXPECT_EQ (typeIn.getTimerInterval(), 250);
    EXPECT_TRUE (test::pumpMessagesUntil ([&typeIn]
                                          { return ! typeIn.isVisible(); },
                                          2000));
    ASSERT_TRUE (settled (typeIn));
    EXPECT_EQ (typeIn.getAlpha(), 0.0f);

    // Losing the focus to another control: hidden after 500 ms.
    gain.openTypeInBalloon();
    ASSERT_TRUE (typeIn.editor.hasKeyboardFocus (false));
    juce::TextEditor elsewhere;
    bench.host.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 0, 50, 20);
    elsewhere.grabKeyboardFocus();
    test::pumpMessages (30);
    EXPECT_EQ (typeIn.getTimerInterval(), 500);
    EXPECT_TRUE (test::pumpMessagesUntil ([&typeIn]
                                          { return ! typeIn.isVisible(); },
                                          2000));
}

TEST_F (KnobOnScreenTest, TypeInBalloonReopenedDuringItsFadeOutShowsAndTakesTheTypedKeys)
{
    auto* parameter = bench.processor.delayFeedback;

    const auto shiftClick = [this]
    {
        moveTo (centre());
        pointer.setShift (true);
        press (test::RealPointer::left);
        release (test::RealPointer::left);
        // Shift must be up again before the digits are typed, or the X server would deliver the
        // shifted characters of those keys.
        pointer.setShift (false);
    };

    const auto editValue = [this]
    {
        moveTo (centre());
        WendleKnob::contextMenuCallback (wendle::ControlMenuItem::EditValue, &knob);
    };

    // Open and settled: the fade-out to come starts from the full alpha.
    shiftClick();
    ASSERT_NE (knob.typeInBalloon, nullptr);
    // This reference is used through all the cases below, so the test relies on the knob keeping
    // one balloon and reopening it rather than making a new one.
    auto& typeIn = *knob.typeInBalloon;
    ASSERT_TRUE (settled (typeIn));

    struct Closing
    {
        const char* name;
        std::function<void()> start;
    };

    // Three ways to start a fade-out, picked by index in the cases. They differ in delay: a drag
    // hides the balloon at once, Escape after 250 ms and a lost focus after 500 ms.
    const Closing closings[] = {
        { "Escape", [this]
          { pointer.tapKey (XK_Escape); } },
        { "a drag on the knob", [this]
          {
              moveTo (centre());
              press (test::RealPointer::left);
              moveTo (centre().translated (0, -10));
              release (test::RealPointer::left);
          } },
        { "the editor losing the focus", [&typeIn]
          { typeIn.editor.giveAwayKeyboardFocus(); } },
    };

    struct Case
    {
        int closing;
        int millisecondsIntoTheFade;
        bool fromTheMenu;
    };

    const Case cases[] = {
        { 0, 0, false },
        { 0, 100, true },
        { 0, 200, false },
        { 1, 0, true },
        { 1, 100, false },
        { 1, 180, true },
        { 2, 50, true },
        { 2, 200, false },
    };

    // Goes up before each case, so the eight cases type 1 to 8. A new digit each time keeps the
    // parameter's previous value from passing for the new one.
    int digit = 0;

    for (const auto& c : cases)
    {
        ++digit;
        SCOPED_TRACE (juce::String (closings[c.closing].name) + ", reopened " + juce::String (c.millisecondsIntoTheFade)
                      + " ms into the fade-out by " + (c.fromTheMenu ? "Edit Value" : "a shift-click"));

        closings[c.closing].start();
        // Three seconds cover the longest of the closing delays; the time into the fade is counted
        // from the moment this wait ends.
        ASSERT_TRUE (test::pumpMessagesUntil ([&typeIn]
                                              { return ! typeIn.isVisible() && typeIn.animator.isAnimating (&typeIn); },
                                              3000))
            << "the fade-out began";
        test::pumpMessages (c.millisecondsIntoTheFade);
        const auto stillFading = typeIn.animator.isAnimating (&typeIn);

        if (c.fromTheMenu)
            editValue();
        else
            shiftClick();

        EXPECT_TRUE (typeIn.isVisible());
        // The focus was lost or given up while the balloon closed. Without it, the real key
        // presses below would not reach the editor.
        EXPECT_TRUE (typeIn.editor.hasKeyboardFocus (false));
        EXPECT_EQ (typeIn.editor.getText(), parameter->getText (parameter->getValue(), 12));

        if (stillFading)
        {
            EXPECT_FALSE (typeIn.animator.isAnimating (&typeIn)) << "the fade ended";
            EXPECT_EQ (typeIn.getAlpha(), 240.0f / 255.0f) << "shown fully at once";
        }

        ASSERT_TRUE (settled (typeIn));
        EXPECT_TRUE (typeIn.isVisible());
        EXPECT_EQ (typeIn.getAlpha(), 240.0f / 255.0f);

        // What the user types now reaches the editor and, on Return, the parameter.
        typeIn.editor.selectAll();
        // The keysyms of the digits follow each other from XK_0, so digit 3 gives XK_3. This holds
        // up to 9, which limits the table to nine cases.
        pointer.tapKey ((unsigned long) (XK_0 + digit));
        pointer.tapKey (XK_Return);
        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return parameter->getValue() == parameter->getValueForText (juce::String (digit)); },
                                              3000))
            << "typed " << digit << ", the parameter is " << parameter->getValue();
    }
}

TEST_F (KnobOnScreenTest, EditValueOpensTheTypeInBalloonAsShiftClickDoes)
{
    WendleKnob::contextMenuCallback (wendle::ControlMenuItem::EditValue, &knob);
    ASSERT_NE (knob.typeInBalloon, nullptr);
    auto& typeIn = *knob.typeInBalloon;
    // Taken while the fade-in may still be running, to be compared once it has settled and again
    // after a shift-click.
    const auto fromMenu = typeIn.getBounds();
    EXPECT_EQ (typeIn.editor.getText(), bench.processor.delayFeedback->getText (bench.processor.delayFeedback->getValue(), 12));
    EXPECT_TRUE (typeIn.editor.hasKeyboardFocus (false));
    ASSERT_TRUE (settled (typeIn));
    EXPECT_EQ (typeIn.getBounds(), fromMenu) << "the fade ends where the balloon was placed";
    EXPECT_EQ (typeIn.getAlpha(), 240.0f / 255.0f);

    typeIn.fadeOut();
    // The fade-out has to finish first, so the shift-click opens a fully hidden balloon; reopening
    // in the middle of a fade has its own test above.
    ASSERT_TRUE (settled (typeIn));
    moveTo (centre());
    pointer.setShift (true);
    press (test::RealPointer::left);
    release (test::RealPointer::left);
    pointer.setShift (false);
    EXPECT_EQ (typeIn.getBounds(), fromMenu);
    EXPECT_TRUE (typeIn.isVisible());
}

} // namespace
