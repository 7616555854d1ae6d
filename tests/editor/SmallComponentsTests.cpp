/*
 * Checks the editor's small components in two ways. Mouse behaviour is tried on a label inside a
 * Holder, which DesktopMouse drives with clicks and moves. Drawing is checked by giving a
 * component a size, rendering it to an image and probing single pixels. The probed coordinates
 * follow from the size set in each test, so the two must be changed together.
 */
#include "editor/components/FramedBoxes.h"
#include "editor/components/LoadingOverlay.h"
#include "editor/components/PanelDecorations.h"
#include "editor/components/WendleLabel.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// True if the component or its children take clicks; false means that a click goes through to
// whatever lies behind.
bool interceptsClicks (juce::Component& component)
{
    bool self = false, children = false;
    component.getInterceptsMouseClicks (self, children);
    return self || children;
}

// A top-level holder that puts a child on the desktop for real mouse events.
struct Holder : public juce::Component
{
    // The child is not owned. The tests declare it before the holder, and the holder before the
    // mouse, so they are destroyed in the opposite order.
    explicit Holder (juce::Component& child)
    {
        setBounds (100, 100, 200, 100);
        addAndMakeVisible (child);
    }
};
} // namespace

TEST (WendleLabel, WithoutClickActionKeepsTheNormalCursorAndIgnoresClicks)
{
    WendleLabel label ({}, "caption");
    label.setBounds (10, 10, 100, 30);
    Holder holder (label);
    test::DesktopMouse mouse (holder);

    mouse.moveTo ({ 50, 20 });
    EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // With no action set, a click inside the label must pass without effect, and the cursor must
    // not turn into a hand.
    mouse.click ({ 50, 20 });
    EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (WendleLabel, WithClickActionShowsTheHandAndRunsOncePerPress)
{
    WendleLabel label ({}, "caption");
    label.setBounds (10, 10, 100, 30);
    int clicks = 0;
    label.onClick = [&clicks]
    { ++clicks; };

    Holder holder (label);
    test::DesktopMouse mouse (holder);

    // Starts outside the label, which begins at (10, 10), so that the next move makes the pointer
    // enter it.
    mouse.moveTo ({ 5, 5 });
    mouse.moveTo ({ 50, 20 });
    EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    mouse.click ({ 50, 20 });
    // An exact count: press and release together run the action once.
    EXPECT_EQ (clicks, 1);
    mouse.click ({ 60, 25 });
    EXPECT_EQ (clicks, 2);

    // Inside the 200 x 100 holder but beyond the label, which ends at x = 110 and y = 40.
    mouse.click ({ 150, 80 });
    EXPECT_EQ (clicks, 2);
}

TEST (FramedBoxes, OuterOutlineShowsOneRowBelowTheInnerOutline)
{
    // Generic because the two box types are checked alike through the same colour fields.
    const auto check = [] (auto& box)
    {
        // Lime, red and blue each use a different channel, so one channel of a pixel tells which
        // layer was drawn there.
        box.fillColour = juce::Colours::lime;
        box.innerOutlineColour = juce::Colours::red;
        box.outerOutlineColour = juce::Colours::blue;
        box.setSize (40, 20);

        const auto image = test::renderComponent (box);
        // The middle of the 40 px width, away from the rounded corners.
        const auto column = 20;

        // Fill inside, the inner outline on its bottom edge at y = 18, the outer one at y = 19.
        EXPECT_EQ (image.getPixelAt (column, 9), juce::Colours::lime);
        // Thresholds rather than exact colours, because an antialiased outline may blend with what
        // lies beneath it.
        EXPECT_GT (image.getPixelAt (column, 18).getRed(), 100);
        EXPECT_EQ (image.getPixelAt (column, 19).getRed(), 0);
        EXPECT_GT (image.getPixelAt (column, 19).getBlue(), 100);
        // The top edge is shared: there the inner outline covers the outer one.
        EXPECT_GT (image.getPixelAt (column, 0).getRed(), 100);
        EXPECT_GT (image.getPixelAt (column, 0).getRed(), image.getPixelAt (column, 0).getBlue());
    };

    wendle::WendleTopBox topBox;
    check (topBox);
    wendle::RoundedBox roundedBox;
    check (roundedBox);
    // A non-null cached image shows that this box is painted through a buffer.
    EXPECT_NE (roundedBox.getCachedComponentImage(), nullptr);
}

TEST (FramedBoxes, DefaultsAndClicksPassThrough)
{
    wendle::WendleTopBox box;
    EXPECT_EQ (box.cornerRadius, 3);
    EXPECT_EQ (box.fillColour, juce::Colour (0xff1f2020));
    EXPECT_EQ (box.innerOutlineColour, juce::Colour (0xff000000));
    EXPECT_EQ (box.outerOutlineColour, juce::Colour (0xff1f2122));

    juce::Component parent;
    parent.setSize (100, 100);
    // getComponentAt() returns null for a component that is not visible, so the parent needs this
    // even though it is never put on screen.
    parent.setVisible (true);
    box.setBounds (10, 10, 50, 30);
    parent.addAndMakeVisible (box);
    // The point lies inside the box, which covers x = 10 to 60 and y = 10 to 40, yet the parent is
    // found because the box lets clicks through.
    EXPECT_EQ (parent.getComponentAt (20, 20), &parent);
}

TEST (PanelDecorations, BlackBoxFillsAndOutlinesItsInsetPanel)
{
    BlackBox box;
    box.setSize (100, 50);
    const auto image = test::renderComponent (box);

    // The panel is (6, 6, 88, 38): its outline straddles x = 6 and x = 94, y = 6 and y = 44.
    const auto fill = image.getPixelAt (50, 25);
    EXPECT_EQ (fill.getAlpha(), 235);
    // The tolerance of 1 allows for rounding when a translucent colour is stored premultiplied and
    // converted back.
    EXPECT_NEAR (fill.getRed(), 0x1d, 1);
    EXPECT_NEAR (fill.getGreen(), 0x1f, 1);

    // A stroke centred on x = 6 touches column 5 with its outer half, and one centred on x = 94
    // touches column 94. These are the outermost pixels drawn; the next loop checks the neighbours
    // one step further out.
    for (const auto& inside : { juce::Point<int> (5, 25), juce::Point<int> (94, 25), juce::Point<int> (50, 5), juce::Point<int> (50, 44) })
        EXPECT_GT (test::alphaAt (image, inside.x, inside.y), 0) << inside.toString();

    for (const auto& outside : { juce::Point<int> (4, 25), juce::Point<int> (95, 25), juce::Point<int> (50, 4), juce::Point<int> (50, 45) })
        EXPECT_EQ (test::alphaAt (image, outside.x, outside.y), 0) << outside.toString();

    EXPECT_FALSE (interceptsClicks (box));
}

TEST (PanelDecorations, BlackBoxSmallerThanItsInsetDrawsNothing)
{
    BlackBox box;
    // An inset of 6 px on each side would leave a panel of 10 - 12 = -2 px.
    box.setSize (10, 10);
    const auto image = test::renderComponent (box);

    // The limit is alpha 100 rather than 0: faint traces are tolerated, but the normal fill with
    // its alpha of 235 would fail.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_LE (test::alphaAt (image, x, y), 100) << x << ", " << y;
}

TEST (PanelDecorations, LinkRunsDownTheRightAndAlongTheBottomToADot)
{
    Link link;
    link.setSize (10, 30);
    const auto image = test::renderComponent (link);

    // The vertical stroke is centred on x = 8, from y = 2 to y = 27.
    EXPECT_GT (test::alphaAt (image, 8, 15), 0);
    // The stroke around x = 8 covers columns 7 and 8, so columns 6 and 9 must stay empty.
    EXPECT_GT (test::alphaAt (image, 7, 15), 0);
    EXPECT_EQ (test::alphaAt (image, 6, 15), 0);
    EXPECT_EQ (test::alphaAt (image, 9, 15), 0);
    EXPECT_EQ (test::alphaAt (image, 8, 0), 0);
    EXPECT_GT (test::alphaAt (image, 8, 3), 0);

    // The horizontal stroke along y = 27 and the dot (1, 25, 4, 4) at its left end.
    EXPECT_GT (test::alphaAt (image, 5, 27), 0);
    EXPECT_EQ (test::alphaAt (image, 5, 24), 0);
    EXPECT_GT (test::alphaAt (image, 3, 27), 200);
    // Forcing the alpha to 1 leaves only the colour to compare; the line before has already
    // checked the opacity.
    EXPECT_EQ (image.getPixelAt (3, 27).withAlpha (1.0f), juce::Colour (0xffd2d2d2));
    EXPECT_EQ (test::alphaAt (image, 0, 15), 0);
}

TEST (PanelDecorations, LabelBackgroundIsARoundedGreyPanelInsetByOnePixel)
{
    LabelBackground background;
    background.setSize (180, 25);
    const auto image = test::renderComponent (background);

    EXPECT_EQ (image.getPixelAt (90, 12), juce::Colour (0xff8e969c));
    // Column 0 and row 24 lie in the 1 px margin around the panel.
    EXPECT_EQ (test::alphaAt (image, 0, 12), 0);
    EXPECT_EQ (test::alphaAt (image, 90, 24), 0);
    EXPECT_LT (test::alphaAt (image, 1, 1), 40); // a rounded corner
    EXPECT_FALSE (interceptsClicks (background));
}

TEST (LoadingOverlay, DotsCycleThroughFourStates)
{
    wendle::LoadingOverlay overlay;
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    EXPECT_TRUE (overlay.dots.isEmpty());

    // Six steps, so the list passes the empty state and shows that the cycle begins again.
    const juce::StringArray expected { ".", "..", "...", "", ".", ".." };

    for (const auto& dots : expected)
    {
        // Called directly, so the test needs neither a running timer nor a message loop.
        overlay.timerCallback();
        EXPECT_EQ (overlay.dots, dots);
    }
}

TEST (LoadingOverlay, DrawsATranslucentCoverWithADashedFrame)
{
    wendle::LoadingOverlay overlay;
    overlay.setSize (200, 120);
    const auto image = test::renderComponent (overlay);

    const auto cover = image.getPixelAt (100, 20);
    EXPECT_EQ (cover.getAlpha(), 140);
    EXPECT_NEAR (cover.getRed(), 0xc9, 1);

    // Dashes of 12 and gaps of 12 from (7, 7): a dash at x = 10, a gap at x = 25.
    const auto dash = image.getPixelAt (10, 7);
    EXPECT_EQ (dash.getAlpha(), 255);
    EXPECT_LT (dash.getRed(), 0x60);
    // Exact equality with a pixel well away from the frame: a gap shows the plain cover and
    // nothing of the stroke.
    EXPECT_EQ (image.getPixelAt (25, 7), cover);

    // The word sits in the middle band.
    bool darkInBand = false;
    for (int x = 0; x < 150; ++x)
        darkInBand = darkInBand || image.getPixelAt (x, 60).getRed() < 0x80;
    EXPECT_TRUE (darkInBand);
}
