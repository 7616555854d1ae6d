/*
 * Checks the button's rules without a desktop window by calling its methods and event handlers
 * directly. The fixture supplies a bare button and two logs, one for clicks and one for action
 * messages; tests that need a parent add the button to a local component. Clicks are checked
 * straight after the call, while action messages are delivered through the message queue and need
 * pumpMessages first. Several tests run a table of cases, some on one button whose state carries
 * over from row to row. Tests that open the lock menu leave it for TearDown to close.
 */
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

juce::MouseWheelDetails wheel (float deltaX, float deltaY)
{
    // The braces clear the flags that are not set below, such as isReversed, which would otherwise
    // hold garbage.
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    return details;
}

class ButtonTest : public ::testing::Test
{
protected:
    void TearDown() override { test::closeAllModals(); }

    WendleButton button;
    ClickLog clicks;
    test::ActionRecorder actions;
};

TEST_F (ButtonTest, WheelTurnsTheStateOnAndOffAndKeepsTheEventToItself)
{
    // Declared in the test, so it dies before the fixture's button; a JUCE parent detaches its
    // children when it is destroyed.
    Host host;
    host.setBounds (0, 0, 100, 100);
    host.addAndMakeVisible (button);
    button.setupActionButton (solidImage (40, 40, normalColour), solidImage (40, 40, downColour), 0, 0, &clicks);

    // stateAfter and clicksAfter hold the running result, not the change made by one step.
    struct Step
    {
        float deltaX, deltaY;
        bool stateAfter;
        int clicksAfter;
    };

    // The order matters, since each step starts from the state the one before left. The third step
    // turns the button on and logs click 1, so the fourth, also upwards, finds it on and the count
    // stays at 1. Horizontal movement has the opposite sense to vertical: positive deltaY means
    // on, positive deltaX means off.
    const Step steps[] = {
        { 0.0f, 0.005f, false, 0 }, // below the threshold
        { 0.0f, -0.011f, false, 0 }, // already off: nothing sent
        { 0.0f, 0.02f, true, 1 }, // up: on, and the command runs
        { 0.0f, 0.5f, true, 1 }, // already on
        { 0.02f, 0.0f, false, 2 }, // right: off
        { -0.02f, 0.0f, true, 3 }, // left: on
        { 0.0f, -0.02f, false, 4 }, // down: off
        { 0.02f, 0.02f, true, 5 }, // diagonal: the test for on comes first
        { 0.005f, -0.005f, true, 5 }, // below the threshold both ways
    };

    for (const auto& step : steps)
    {
        button.mouseWheelMove (test::makeMouseEvent (button, { 5.0f, 5.0f }), wheel (step.deltaX, step.deltaY));
        EXPECT_EQ (button.getToggleState(), step.stateAfter) << step.deltaX << ", " << step.deltaY;
        EXPECT_EQ (clicks.events.size(), step.clicksAfter) << step.deltaX << ", " << step.deltaY;
    }

    // JUCE's default handler passes a wheel event on to the parent, so a count of 0 shows that the
    // button keeps even the movements it ignores.
    EXPECT_EQ (host.wheelMoves, 0);
}

TEST_F (ButtonTest, ScaleFactorDividesTheImageSize)
{
    struct Case
    {
        int imageSize;
        int factor;
        int expectedSize;
    };

    // Sizes use whole-number division, so 41 / 2 gives 20. Factors outside 1 to 3 fall back to 1,
    // which leaves a 40 pixel image at 40 for 0, 4 and -2.
    const Case cases[] = {
        { 40, 2, 20 },
        { 41, 2, 20 },
        { 42, 3, 14 },
        { 40, 1, 40 },
        { 40, 0, 40 },
        { 40, 4, 40 },
        { 40, -2, 40 },
    };

    for (const auto& c : cases)
    {
        // A new button for each case, so that the size check before setScaleFactor is not affected
        // by the factor of the previous case.
        WendleButton scaled;
        scaled.setupActionButton (solidImage (c.imageSize, c.imageSize, normalColour), {}, 7, 9, nullptr);
        EXPECT_EQ (scaled.getBounds(), juce::Rectangle<int> (7, 9, c.imageSize, c.imageSize)) << "takes the image size";

        scaled.setScaleFactor (c.factor);
        EXPECT_EQ (scaled.getBounds(), juce::Rectangle<int> (7, 9, c.expectedSize, c.expectedSize)) << c.imageSize << " / " << c.factor;
        EXPECT_EQ (scaled.scaleFactor, c.factor >= 1 && c.factor <= 3 ? c.factor : 1);
    }
}

TEST_F (ButtonTest, NullNormalImageGivesAnEmptyButton)
{
    // The size comes from the normal image alone: the valid 40 pixel down image does not stand in
    // for it. The position (3, 4) is still taken.
    button.setupActionButton ({}, solidImage (40, 40, downColour), 3, 4, nullptr);
    EXPECT_EQ (button.imageWidth, 0);
    EXPECT_EQ (button.imageHeight, 0);
    button.setScaleFactor (2);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (3, 4, 0, 0));
}

TEST_F (ButtonTest, LockIndicatorSitsBesideTheButton)
{
    button.setupActionButton (solidImage (40, 40, normalColour), {}, 30, 40, nullptr);
    button.setScaleFactor (2);
    // Without a parent the icon lives inside the button, 2 pixels in from its top left corner.
    EXPECT_EQ (button.lockIcon.getParentComponent(), &button);
    EXPECT_EQ (button.lockIcon.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));

    juce::Component parent;
    juce::Component sibling;
    parent.addAndMakeVisible (button);
    // Placing the icon again after the button has a parent makes it the button's sibling, now in
    // the parent's coordinates: 30 + 2 and 40 + 2. The button's own 20 pixels no longer clip it.
    button.setScaleFactor (2);
    parent.addAndMakeVisible (sibling);

    EXPECT_EQ (button.lockIcon.getParentComponent(), &parent);
    EXPECT_EQ (button.lockIcon.getBounds(), juce::Rectangle<int> (32, 42, 13, 13));
    EXPECT_FALSE (button.lockIcon.isVisible()) << "adding it does not show it";

    // Both start as true so that the false results must have been written by the call.
    bool interceptsSelf = true, interceptsChildren = true;
    button.lockIcon.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    // The icon overlaps the button, so it has to let presses through to it.
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (interceptsChildren);
    EXPECT_TRUE (button.lockIcon.getImage().isValid());

    // A lock change brings it above the later sibling.
    button.lockable = true;
    button.setLocked (true);
    EXPECT_TRUE (button.lockIcon.isVisible());
    // The last child is drawn on top. The sibling was added after the icon and would otherwise
    // cover it.
    EXPECT_EQ (parent.getIndexOfChildComponent (&button.lockIcon), parent.getNumChildComponents() - 1);
}

TEST_F (ButtonTest, LockRulesDependOnLockable)
{
    juce::Component parent;
    parent.addAndMakeVisible (button);
    button.setupActionButton (solidImage (40, 40, normalColour), {}, 0, 0, nullptr);
    button.setScaleFactor (2);

    // Not lockable (the top bar's Bypass): always locked, padlock untouched.
    button.lockable = false;
    // Cleared by hand so that the true below can only come from setLocked, which was asked for
    // false.
    button.locked = false;
    button.setLocked (false);
    EXPECT_TRUE (button.locked);
    EXPECT_FALSE (button.lockIcon.isVisible());
    button.setVisible (false);
    // The button is locked at this point, so being locked and visible is not enough to show the
    // padlock; it has to be lockable as well.
    button.setVisible (true);
    EXPECT_FALSE (button.lockIcon.isVisible()) << "a button that is not lockable never shows a padlock";

    button.lockable = true;
    button.setLocked (true);
    EXPECT_TRUE (button.locked);
    EXPECT_TRUE (button.lockIcon.isVisible());

    button.setVisible (false);
    EXPECT_FALSE (button.lockIcon.isVisible()) << "hidden with the button";
    button.setVisible (true);
    EXPECT_TRUE (button.lockIcon.isVisible()) << "shown again while locked";

    button.setLocked (false);
    EXPECT_FALSE (button.locked);
    EXPECT_FALSE (button.lockIcon.isVisible());
}

TEST_F (ButtonTest, LockMenuResultsChangeFlagsAndSendMessages)
{
    juce::Component parent;
    parent.addAndMakeVisible (button);
    button.addActionListener (&actions);

    struct Case
    {
        int result;
        bool lockedBefore;
        bool lockedAfter;
        const char* message;
    };

    // Lock and Unlock change this button's flag and send one shared message. The two "All" results
    // send their message but leave the flag as it was, as the unchanged values in their rows show.
    // 0 is what a dismissed menu returns, and EditValue has no meaning for a button; both are
    // ignored.
    const Case cases[] = {
        { ControlMenuItem::Lock, false, true, "LockParameterUpdate" },
        { ControlMenuItem::Unlock, true, false, "LockParameterUpdate" },
        { ControlMenuItem::LockAll, false, false, "LockParameterAll" },
        { ControlMenuItem::UnlockAll, true, true, "unLockParameterAll" },
        { 0, true, true, nullptr },
        { ControlMenuItem::EditValue, false, false, nullptr },
    };

    for (const auto& c : cases)
    {
        button.lockable = true;
        button.setLocked (c.lockedBefore);
        actions.messages.clear();

        WendleButton::lockMenuCallback (c.result, &button);
        // Action messages are posted rather than called directly, so without this the list would
        // still be empty.
        test::pumpMessages (30);

        EXPECT_EQ (button.locked, c.lockedAfter) << c.result;
        EXPECT_EQ (button.lockIcon.isVisible(), c.lockedAfter) << c.result;
        EXPECT_EQ (actions.messages, c.message == nullptr ? juce::StringArray() : juce::StringArray (c.message)) << c.result;
    }
}

TEST_F (ButtonTest, LockMenuIconsTakeTheButtonsLabelColour)
{
    button.lockable = true;
    button.setColour (juce::Label::textColourId, juce::Colour (0xff00ff00));

    for (const bool locked : { false, true })
    {
        button.locked = locked;
        // Fills lockMenu from the current flag, so the items have to be fetched after it.
        button.showLockMenu();

        const auto items = test::getMenuItems (button.lockMenu);
        // The Lock or Unlock row, the separator, Lock All and Unlock All. The first row alone has
        // an icon.
        ASSERT_EQ (items.size(), 4u);
        ASSERT_NE (items[0]->image, nullptr);
        EXPECT_EQ (items[2]->image, nullptr);
        EXPECT_EQ (items[3]->image, nullptr);

        // A software image keeps its pixels in memory, where the loop below can read them.
        juce::Image rendered (juce::Image::ARGB, 64, 64, true, juce::SoftwareImageType());
        {
            juce::Graphics g (rendered);
            items[0]->image->drawWithin (g, rendered.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }

        int green = 0, black = 0;

        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const auto pixel = rendered.getPixelAt (x, y);

                // Counts fully opaque pixels and so skips the blended ones along the icon's edges.
                // An opaque pixel that is nearly black would belong to a part of the icon that did
                // not take the label's colour.
                if (pixel.getAlpha() == 255 && pixel.getGreen() == 255 && pixel.getRed() == 0)
                    ++green;
                else if (pixel.getAlpha() == 255 && pixel.getBrightness() < 0.1f)
                    ++black;
            }

        EXPECT_GT (green, 100) << "locked " << locked;
        EXPECT_EQ (black, 0) << "locked " << locked;
    }

    // The two icons differ: closed for "Unlock", open for "Lock".
    auto open = wendle::createPadlockIcon (false, juce::Colours::black);
    auto closed = wendle::createPadlockIcon (true, juce::Colours::black);
    ASSERT_NE (open, nullptr);
    ASSERT_NE (closed, nullptr);
    EXPECT_NE (open->getDrawableBounds(), closed->getDrawableBounds());
}

TEST_F (ButtonTest, ParameterToggleTakesItsStateAndTitleFromTheParameter)
{
    auto parameter = makeParameter ("Delay Enable", true);
    button.setupParameterToggle (parameter.get(), solidImage (40, 40, normalColour), solidImage (40, 40, downColour), 5, 6);

    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (button.getClickingTogglesState());
    // With both of these set, a press flips the state at once instead of waiting for the release.
    EXPECT_TRUE (button.getTriggeredOnMouseDown());
    EXPECT_TRUE (button.lockable);
    EXPECT_EQ (button.parameter, parameter.get());
    EXPECT_EQ (button.getTitle(), "Delay Enable");
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (5, 6, 40, 40)) << "the current scale (1) is applied";

    WendleButton unbound;
    // A missing parameter is accepted: the button gets its images, cannot be locked, and a sync
    // leaves its state alone.
    unbound.setupParameterToggle (nullptr, solidImage (40, 40, normalColour), {}, 0, 0);
    EXPECT_FALSE (unbound.lockable);
    EXPECT_EQ (unbound.parameter, nullptr);
    unbound.syncFromParameter();
    EXPECT_FALSE (unbound.getToggleState());
}

TEST_F (ButtonTest, SyncFromParameterIsSilentAndOnlyAboveOneHalf)
{
    auto parameter = makeParameter ("Send", false);
    button.setupParameterToggle (parameter.get(), solidImage (40, 40, normalColour), {}, 0, 0);
    button.addListener (&clicks);

    // Exactly 0.5 still counts as off. Starting from off, the list switches the state three times,
    // at 0.51, 0.0 and 0.7, so the empty log at the end covers real changes in both directions.
    const std::pair<float, bool> cases[] = { { 0.5f, false }, { 0.51f, true }, { 1.0f, true }, { 0.0f, false }, { 0.7f, true } };

    for (const auto& [value, on] : cases)
    {
        parameter->setValue (value);
        button.syncFromParameter();
        EXPECT_EQ (button.getToggleState(), on) << value;
    }

    EXPECT_TRUE (clicks.events.isEmpty());
}

TEST_F (ButtonTest, ReturnKeyNeverClicks)
{
    button.setupActionButton (solidImage (40, 40, normalColour), {}, 0, 0, &clicks);
    // JUCE's own Button clicks on return and reports the key as used. The false here leaves the
    // key for the parents to handle.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (clicks.events.isEmpty());
}

TEST_F (ButtonTest, ListenersAreAddedOnce)
{
    button.setupActionButton (solidImage (40, 40, normalColour), {}, 0, 0, &clicks);
    // setupActionButton has already registered the click log, so this is its second registration
    // and the next line its third; one click must still give one entry. Null listeners are
    // skipped.
    button.addListeners (&clicks, &actions);
    button.addListeners (&clicks, &actions);
    button.addListeners (nullptr, nullptr);

    button.setToggleState (true, juce::sendNotification);
    button.sendActionMessage ("x");
    test::pumpMessages (30);

    EXPECT_EQ (clicks.events.size(), 1);
    EXPECT_EQ (actions.messages.size(), 1);
}

TEST_F (ButtonTest, ShownImageFollowsTheToggleStateOnly)
{
    button.setupActionButton (solidImage (40, 40, normalColour), solidImage (40, 40, downColour), 0, 0, nullptr);
    button.setScaleFactor (2);
    EXPECT_EQ (button.getBounds().getWidth(), 20);

    const auto centre = [this]
    {
        auto image = button.createComponentSnapshot (button.getLocalBounds());
        // The middle of the 20 pixel button.
        return image.getPixelAt (10, 10);
    };

    // Checked in two ways: getCurrentImage shows which image was chosen, the snapshot shows what
    // was really painted.
    EXPECT_EQ (button.getCurrentImage().getPixelAt (0, 0), normalColour);
    EXPECT_EQ (centre(), normalColour);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getCurrentImage().getPixelAt (0, 0), downColour);
    EXPECT_EQ (centre(), downColour);

    // Without a down image the normal image stands in.
    WendleButton noDown;
    noDown.setButtonImages (solidImage (40, 40, normalColour), {});
    noDown.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (noDown.getCurrentImage().getPixelAt (0, 0), normalColour);
}
TEST_F (ButtonTest, MenuResultAfterTheButtonIsGoneIsDropped)
{
    auto shortLived = std::make_unique<WendleButton>();
    shortLived->lockable = true;
    shortLived->addActionListener (&actions);
    shortLived->showLockMenu();

    // Made while the button still exists, as a menu waiting for its answer would hold it. The
    // caller owns the returned object, hence the unique_ptr.
    std::unique_ptr<juce::ModalComponentManager::Callback> callback (shortLived->makeLockMenuCallback());
    shortLived.reset();
    // On a living button this result would lock it and send "LockParameterUpdate"; here the
    // callback has to notice that its button is gone before touching it.
    callback->modalStateFinished (ControlMenuItem::Lock);

    test::pumpMessages (50);
    EXPECT_TRUE (actions.messages.isEmpty());
}

} // namespace
