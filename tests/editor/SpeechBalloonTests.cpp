/*
 * Follows a balloon from its hidden, transparent start through fade-in, click and dismissal, and
 * then checks what it paints. BalloonOnScreen supplies the parent and records change messages,
 * while DesktopMouse puts that parent on the desktop where a test needs it. Change messages and
 * animations advance only while messages are pumped, so the tests wait for them instead of reading
 * the result at once. The drawing tests need no parent and render a balloon straight to an image.
 */
#include "editor/components/WendleSphere.h"
#include "tests/editor/ControlsTestSupport.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
struct BalloonOnScreen : public juce::Component
{
    BalloonOnScreen()
    {
        setBounds (200, 200, 300, 200);
        balloon.setBounds (50, 50, 120, 30);
        // addChildComponent() leaves the balloon's visibility alone, so it keeps the hidden state
        // it was built with.
        addChildComponent (balloon);
        balloon.addChangeListener (&changes);
    }

    ~BalloonOnScreen() override
    {
        // `changes` is declared after the balloon and so is destroyed before it; without this call
        // the balloon would briefly keep a pointer to a dead listener.
        balloon.removeChangeListener (&changes);
    }

    // Puts the balloon in its fully shown state directly, without the animator, so a later
    // isAnimating() can only come from the dismissal.
    void show()
    {
        balloon.setAlpha (1.0f);
        balloon.setVisible (true);
    }

    wendle::WendleSphere balloon { 0.99f };
    test::ChangeRecorder changes;
};

// Counts nearly opaque pixels with little red in rows firstRow up to but not including endRow.
// Only the red channel is read, so a pure red outline does not count as dark.
int countDarkPixelsInRows (const juce::Image& image, int firstRow, int endRow)
{
    int count = 0;

    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 200 && image.getPixelAt (x, y).getRed() < 0x80)
                ++count;

    return count;
}
} // namespace

TEST (WendleSphere, StartsHiddenTransparentAndOnTop)
{
    wendle::WendleSphere balloon (0.99f);
    EXPECT_FALSE (balloon.isVisible());
    EXPECT_EQ (balloon.getAlpha(), 0.0f);
    EXPECT_TRUE (balloon.isAlwaysOnTop());
    EXPECT_FLOAT_EQ (balloon.value, 0.99f);
    EXPECT_FALSE (balloon.showArrow);
}

TEST (WendleSphere, DismissingABalloonNeverShownDoesNothing)
{
    BalloonOnScreen screen;
    // The balloon still has alpha 0 here, and dismissing it must neither notify nor animate.
    screen.balloon.dismiss();
    // Change messages arrive asynchronously, so a count of 0 proves something only after pumping.
    test::pumpMessages (50);

    EXPECT_EQ (screen.changes.count, 0);
    EXPECT_FALSE (screen.balloon.isVisible());
    EXPECT_FALSE (screen.balloon.animator.isAnimating());
}

TEST (WendleSphere, DismissingAHiddenOpaqueBalloonTellsListenersWithoutAFade)
{
    BalloonOnScreen screen;
    test::DesktopMouse onScreen (screen);
    // Sets only the alpha; the balloon stays hidden. There is nothing to fade, but listeners are
    // still told.
    screen.balloon.setAlpha (1.0f);

    screen.balloon.dismiss();
    EXPECT_FALSE (screen.balloon.animator.isAnimating());
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return screen.changes.count == 1; },
                                          2000));

    // It keeps alpha 1, so a second dismiss tells the listeners again.
    screen.balloon.dismiss();
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return screen.changes.count == 2; },
                                          2000));
}

TEST (WendleSphere, ClickHidesAtOnceAndFadesAProxyOut)
{
    BalloonOnScreen screen;
    test::DesktopMouse mouse (screen);
    screen.show();
    // isShowing() needs a visible chain of parents up to a desktop window, so this confirms the
    // setup before the click.
    ASSERT_TRUE (screen.balloon.isShowing());
    const auto childrenBefore = screen.getNumChildComponents();

    // Inside the balloon, which covers x = 50 to 170 and y = 50 to 80 of its parent.
    mouse.click ({ 100, 65 });

    EXPECT_FALSE (screen.balloon.isVisible());
    EXPECT_EQ (screen.balloon.getAlpha(), 1.0f);
    EXPECT_TRUE (screen.balloon.animator.isAnimating());
    EXPECT_EQ (screen.getNumChildComponents(), childrenBefore + 1); // the proxy playing the fade

    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return screen.changes.count == 1; },
                                          2000));
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return ! screen.balloon.animator.isAnimating(); },
                                          5000));
    // The animator removes its proxy when the fade ends, and the end of the fade sends no second
    // change message.
    EXPECT_EQ (screen.getNumChildComponents(), childrenBefore);
    EXPECT_EQ (screen.changes.count, 1);
}

TEST (WendleSphere, OwnersFadeInShowsTheTextSetWhileHidden)
{
    BalloonOnScreen screen;
    test::DesktopMouse onScreen (screen);

    screen.balloon.setText ("hello");
    EXPECT_EQ (screen.balloon.text, "hello");
    EXPECT_FALSE (screen.balloon.isVisible());
    EXPECT_EQ (screen.balloon.getAlpha(), 0.0f);

    // fadeIn() makes the component visible at alpha 0 straight away; the alpha then rises on a
    // timer, which is why the next check has to pump.
    screen.balloon.animator.fadeIn (&screen.balloon, 300);
    EXPECT_TRUE (screen.balloon.isVisible());
    // An exact comparison works because the animation's last step sets the target alpha itself.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return screen.balloon.getAlpha() == 1.0f; },
                                          5000));
}

TEST (WendleSphere, DrawsTheBalloonColoursOfItsLookAndFeel)
{
    // The balloon only refers to the look-and-feel, so this is declared first and detached at the
    // end of the test.
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xf2d2d2d2));
    lookAndFeel.setColour (juce::BubbleComponent::outlineColourId, juce::Colours::red);
    lookAndFeel.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff202020));

    wendle::WendleSphere balloon (0.99f);
    balloon.setLookAndFeel (&lookAndFeel);
    balloon.setSize (100, 30);
    balloon.setText ("Hi");
    balloon.font = juce::Font (14.0f);

    const auto image = test::renderComponent (balloon);
    // Left of the centred text and halfway down, so only the fill is seen.
    const auto body = image.getPixelAt (10, 15);
    EXPECT_EQ (body.getAlpha(), 0xf2);
    EXPECT_NEAR (body.getRed(), 0xd2, 1);

    // The 1 px outline on the half-pixel inset straddles x = 0 at mid-height.
    EXPECT_GT (image.getPixelAt (0, 15).getRed(), image.getPixelAt (0, 15).getGreen());

    // Dark text in the centre.
    EXPECT_GT (countDarkPixelsInRows (image, 8, 22), 0);

    // The balloon's own colour wins over the look-and-feel's.
    balloon.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::blue);
    EXPECT_EQ (test::renderComponent (balloon).getPixelAt (10, 15), juce::Colours::blue);

    balloon.setLookAndFeel (nullptr);
}

TEST (WendleSphere, TextWiderThanTheBalloonStaysOnOneLine)
{
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour (juce::TooltipWindow::textColourId, juce::Colours::black);

    wendle::WendleSphere balloon (0.99f);
    balloon.setLookAndFeel (&lookAndFeel);
    balloon.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::white);
    // Background and outline are both white, so any dark pixel has to come from the text.
    balloon.setColour (juce::BubbleComponent::outlineColourId, juce::Colours::white);
    // A height of 60 leaves room for several 14 px lines, so wrapped text would have space to show
    // in the outer bands.
    balloon.setSize (80, 60);
    balloon.font = juce::Font (14.0f);
    balloon.setText ("a text far too long to fit into this small balloon on one line");

    const auto image = test::renderComponent (balloon);

    // One centred line occupies rows around 30; a wrapped text would reach above and below.
    EXPECT_GT (countDarkPixelsInRows (image, 22, 38), 0);
    // Both bands stop 2 px short of the edge and leave a gap around the middle line, so slight
    // differences in font height do not matter.
    EXPECT_EQ (countDarkPixelsInRows (image, 2, 18), 0);
    EXPECT_EQ (countDarkPixelsInRows (image, 42, 58), 0);

    balloon.setLookAndFeel (nullptr);
}
