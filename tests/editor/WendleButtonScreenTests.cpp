/*
 * Drives a button in a real window with the X server's pointer and checks what presses, the flash
 * and the lock menu do to it. SetUp shows the host and connects the button to a mouse watcher and
 * two logs; each test then gives the button its images and place through setupAction or
 * setupToggle before the first press. Presses and releases wait until the watcher has counted
 * them, so the checks that follow see the button's finished reaction. Effects that come later,
 * such as the end of the flash or an action message, are awaited by pumping messages.
 */
#include "tests/editor/WatchedPointer.h"

#include "editor/controls/ControlMenu.h"
#include "editor/controls/WendleButton.h"
#include "tests/editor/ButtonTestSupport.h"
#include "tests/editor/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using test::ClickLog;
using test::downColour;
using test::Host;
using test::makeParameter;
using test::normalColour;
using test::solidImage;
using wendle::ControlMenuItem;
using wendle::WendleButton;

/** Buttons on a real desktop window, pressed with the X server's pointer. */
class ButtonOnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but googletest still runs TearDown, which
        // therefore has to cope with a button and watcher that were never connected.
        ASSERT_TRUE (pointer.isAvailable()) << "needs an X display with the XTest extension";

        host.setBounds (100, 100, 300, 200);
        host.addToDesktop (0);
        host.setVisible (true);
        ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                              { return host.isShowing(); },
                                              3000));
        // isShowing reports JUCE's own state, so this leaves the X server time to put the window
        // up before the pointer is sent there.
        test::pumpMessages (100);

        host.addAndMakeVisible (button);
        button.addMouseListener (&watcher, false);
        button.addListener (&clicks);
        // Writes into the same log as the listener, so that one list also proves the order of the
        // two callbacks.
        button.onClick = [this]
        { clicks.events.add ("onClick"); };
        button.addActionListener (&actions);
    }

    void TearDown() override
    {
        // Out of the way of windows that other tests open.
        pointer.moveTo (farCorner);
        test::closeAllModals();
        // The watcher is declared after the button and so is destroyed before it; without this the
        // button would keep a pointer to a dead listener.
        button.removeMouseListener (&watcher);
        host.removeFromDesktop();
    }

    void setupAction()
    {
        button.setupActionButton (solidImage (40, 40, normalColour), solidImage (40, 40, downColour), 20, 20, nullptr);
        // The 40 pixel images at factor 2 give a 20 x 20 button at (20, 20) in the host.
        button.setScaleFactor (2);
    }

    void setupToggle (bool on)
    {
        // The fixture owns the parameter and the button gets a bare pointer, so it has to outlive
        // the test body.
        parameter = makeParameter ("Delay Sync", on);
        button.setupParameterToggle (parameter.get(), solidImage (40, 40, normalColour), solidImage (40, 40, downColour), 20, 20);
        button.setScaleFactor (2);
    }

    void press (int xButton)
    {
        // X sends a press to whatever lies under the pointer, so the move has to be handled before
        // the button goes down.
        pointer.moveTo (button.getScreenBounds().getCentre());
        test::pumpMessages (30);
        test::pressAndWait (pointer, watcher, xButton);
    }

    void release (int xButton)
    {
        test::releaseAndWait (pointer, watcher, xButton);
    }

    juce::Colour shownColour()
    {
        // Paints the button afresh instead of reading the screen. The images are one solid colour,
        // so the middle pixel, (10, 10) of a 20 x 20 button, tells which of them was drawn.
        const auto snapshot = button.createComponentSnapshot (button.getLocalBounds());
        return snapshot.getPixelAt (snapshot.getWidth() / 2, snapshot.getHeight() / 2);
    }

    juce::PopupMenu::Item* openMenuItem (int itemId)
    {
        for (auto* item : test::getMenuItems (button.lockMenu))
            if (item->itemID == itemId)
                return const_cast<juce::PopupMenu::Item*> (item);

        return nullptr;
    }

    /** Where no test window or menu ever opens. */
    const juce::Point<int> farCorner { 1900, 1060 };
    test::RealPointer pointer;
    Host host;
    WendleButton button;
    test::MouseWatcher watcher;
    ClickLog clicks;
    test::ActionRecorder actions;
    std::unique_ptr<wendle::WendleParameterBool> parameter;
};

TEST_F (ButtonOnScreenTest, ActionButtonFiresOnPressAndFlashesItsDownImage)
{
    setupAction();
    EXPECT_EQ (shownColour(), normalColour);

    press (test::RealPointer::left);
    EXPECT_EQ (clicks.events, juce::StringArray ("listener:on", "onClick")) << "fires on press, listeners first";
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (shownColour(), downColour);

    int flashIntervalAtRelease = 0;
    // Read inside the release itself: the timer may already have fired and stopped by the time the
    // waiting helper returns.
    watcher.onUp = [&]
    { flashIntervalAtRelease = button.getTimerInterval(); };
    release (test::RealPointer::left);
    EXPECT_EQ (flashIntervalAtRelease, 80) << "the release starts the flash's timer";
    EXPECT_TRUE (test::pumpMessagesUntil ([this]
                                          { return ! button.getToggleState(); },
                                          3000))
        << "the flash ends by itself";
    EXPECT_FALSE (button.isTimerRunning());
    EXPECT_EQ (shownColour(), normalColour);
    // Both entries date from the press. Going back to off changes the toggle state without
    // reaching the listener or onClick.
    EXPECT_EQ (clicks.events.size(), 2) << "the flash sends no click";
}

TEST_F (ButtonOnScreenTest, FlashEndsOnlyThroughItsTimer)
{
    setupAction();
    press (test::RealPointer::left);

    // Held: the down image stays however long the press lasts.
    test::pumpMessages (300);
    // 300 ms is well past the 80 ms flash, so a timer started by the press would have switched the
    // button off by now.
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FALSE (button.isTimerRunning());

    release (test::RealPointer::left);
    // Either is right: the timer is still running, or its 80 ms passed while the helper was
    // pumping messages.
    EXPECT_TRUE (button.isTimerRunning() || ! button.getToggleState());
    EXPECT_TRUE (test::pumpMessagesUntil ([this]
                                          { return ! button.getToggleState(); },
                                          3000));
}

TEST_F (ButtonOnScreenTest, ToggleFlipsOnPressAndLeavesItsParameterToTheListener)
{
    setupToggle (false);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (button.lockable);

    press (test::RealPointer::left);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (clicks.events, juce::StringArray ("listener:on", "onClick"));
    EXPECT_EQ (parameter->getValue(), 0.0f) << "the button never writes its parameter";
    release (test::RealPointer::left);
    // Longer than an action button's flash, which would have turned the state off within this
    // time.
    test::pumpMessages (200);
    EXPECT_TRUE (button.getToggleState()) << "a toggle has no flash";

    press (test::RealPointer::left);
    EXPECT_FALSE (button.getToggleState());
    // A press alone does not show the down image: the toggle state decides.
    EXPECT_EQ (shownColour(), normalColour);
    release (test::RealPointer::left);
    // Two presses with two entries each; the releases add none.
    EXPECT_EQ (clicks.events.size(), 4);
}

TEST_F (ButtonOnScreenTest, MenuPressOnAButtonThatIsNotLockableDoesNothing)
{
    setupAction();

    // Tries both ways to ask for a menu, the right button and ctrl with the left one. Neither may
    // fall through to an ordinary press, which would log a click and turn the state on.
    press (test::RealPointer::right);
    test::pumpMessages (100);
    release (test::RealPointer::right);
    test::pumpMessages (200);

    pointer.setCtrl (true);
    press (test::RealPointer::left);
    test::pumpMessages (100);
    release (test::RealPointer::left);
    // The key is held down in the X server, not in this test, so it has to be let go or later
    // presses would count as ctrl presses.
    pointer.setCtrl (false);
    test::pumpMessages (200);

    EXPECT_TRUE (clicks.events.isEmpty());
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (test::findModal<juce::Component>(), nullptr);
    // An empty description means that no menu was even filled, not just that none is open.
    EXPECT_EQ (test::describeMenu (button.lockMenu), "");
}

TEST_F (ButtonOnScreenTest, RightPressOnALockableToggleOpensTheLockMenu)
{
    setupToggle (true);

    press (test::RealPointer::right);
    auto* menuWindow = test::findModal<juce::Component>();
    ASSERT_NE (menuWindow, nullptr) << "the menu is up while the button is still held";
    // Returns only once the button has its mouseUp, so this also shows that the release still
    // arrives while the modal menu is up.
    release (test::RealPointer::right);

    EXPECT_EQ (test::describeMenu (button.lockMenu), "Lock:1,---,Lock All:3,Unlock All:4");
    EXPECT_TRUE (button.getToggleState()) << "a menu press neither presses nor clicks";
    EXPECT_TRUE (clicks.events.isEmpty());

    // "Lock", through the menu's own keyboard handling, with nothing
    // highlighted by the pointer.
    pointer.moveTo (farCorner);
    test::pumpMessages (200);
    // Looked up again because messages were pumped since the first search, and the menu might have
    // closed meanwhile.
    menuWindow = test::findModal<juce::Component>();
    ASSERT_NE (menuWindow, nullptr);
    // With nothing highlighted, the first down key selects the top row, "Lock"; return then
    // chooses it.
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The menu's result and the action message both travel through the message queue, so neither
    // is there right after the key press.
    ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                          { return actions.messages.size() == 1; },
                                          3000));
    EXPECT_EQ (actions.messages[0], "LockParameterUpdate");
    EXPECT_TRUE (button.locked);
    EXPECT_TRUE (button.lockIcon.isVisible());

    // Locked: the menu now offers "Unlock"; dismissing it changes nothing.
    press (test::RealPointer::right);
    release (test::RealPointer::right);
    // The menu is filled anew at each opening: the first row has changed from id 1 to id 2 with
    // the locked flag.
    EXPECT_EQ (test::describeMenu (button.lockMenu), "Unlock:2,---,Lock All:3,Unlock All:4");
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages (100);
    EXPECT_EQ (actions.messages.size(), 1);
    EXPECT_TRUE (button.locked);
}

TEST_F (ButtonOnScreenTest, CtrlPressOpensTheLockMenuToo)
{
    setupToggle (false);

    pointer.setCtrl (true);
    press (test::RealPointer::left);
    EXPECT_NE (test::findModal<juce::Component>(), nullptr);
    release (test::RealPointer::left);
    pointer.setCtrl (false);

    EXPECT_FALSE (button.getToggleState());
    EXPECT_TRUE (clicks.events.isEmpty());
}

TEST_F (ButtonOnScreenTest, LeftHandedMouseSwapsTheButtons)
{
    setupToggle (false);
    button.leftHandedMouse = true;

    press (test::RealPointer::left);
    EXPECT_NE (test::findModal<juce::Component>(), nullptr) << "a physical left press opens the menu";
    release (test::RealPointer::left);
    EXPECT_FALSE (button.getToggleState());
    // The menu is modal and would keep the next press from the button.
    test::closeAllModals();

    press (test::RealPointer::right);
    EXPECT_EQ (test::findModal<juce::Component>(), nullptr);
    EXPECT_TRUE (button.getToggleState()) << "a physical right press presses it";
    release (test::RealPointer::right);
    // One press worth of entries: the earlier left press, which opened the menu, logged nothing.
    EXPECT_EQ (clicks.events, juce::StringArray ("listener:on", "onClick"));

    pointer.setCtrl (true);
    press (test::RealPointer::right);
    EXPECT_NE (test::findModal<juce::Component>(), nullptr) << "ctrl still opens the menu";
    release (test::RealPointer::right);
    pointer.setCtrl (false);
    // Still on from the plain right press; the ctrl press opened the menu without flipping it
    // back.
    EXPECT_TRUE (button.getToggleState());
}

} // namespace
