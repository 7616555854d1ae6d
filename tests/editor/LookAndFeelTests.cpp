/*
 * Checks the look-and-feel in two ways: by comparing what its methods return, such as fonts,
 * bounds and menu options, and by rendering into an image and probing pixels. Rendering goes
 * through test::renderComponent when a whole component paints itself, and through test::renderInto
 * when a single draw method is called directly. The small helpers at the top reduce an image
 * region to the columns holding dark pixels or to its highest alpha, so the tests can state
 * positions and opacities without reference images. GoogleTest builds a new fixture, and with it a
 * new WendleLookAndFeel, for each test. Components that borrow that object with setLookAndFeel
 * live in the test body and are detached again at its end.
 */
#include "editor/look/WendleLookAndFeel.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using wendle::WendleLookAndFeel;

namespace
{
// Tells dark ink from the light 0xd2 panels by red alone, which is enough for greys. The alpha
// limit drops weakly covered glyph edges, and also ink drawn at 0.3 opacity: that has alpha 77, so
// tests of faint items compare alpha instead.
bool isDark (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getRed() < 0x80;
}

// The first and last columns holding a dark pixel inside a region, or -1.
juce::Range<int> darkColumns (const juce::Image& image, juce::Rectangle<int> region)
{
    // The -1 start marks that nothing was found yet, and it stays in both ends when the region has
    // no dark pixel. Callers test getStart() against -1 or 0 for that.
    int first = -1, last = -1;

    // Columns are the outer loop, so x only grows: the first hit fixes the start and each later
    // hit moves the end.
    for (int x = region.getX(); x < region.getRight(); ++x)
        for (int y = region.getY(); y < region.getBottom(); ++y)
            if (isDark (image.getPixelAt (x, y)))
            {
                if (first < 0)
                    first = x;
                last = x;
            }

    // The end is the last dark column itself, not one past it as is usual for juce::Range. Dark
    // pixels in columns 5 to 9 give { 5, 9 }, and a single dark column gives a range of length
    // zero.
    return { first, last };
}

juce::uint8 maxAlpha (const juce::Image& image, juce::Rectangle<int> region)
{
    // Starts at fully transparent, so an empty region or one with nothing drawn in it gives 0.
    // Tests use that to prove that no pixel was touched, however faintly.
    juce::uint8 result = 0;

    for (int x = region.getX(); x < region.getRight(); ++x)
        for (int y = region.getY(); y < region.getBottom(); ++y)
            result = juce::jmax (result, image.getPixelAt (x, y).getAlpha());

    return result;
}

// The smallest balloon: drawBubble reads its colours.
struct Balloon : public juce::BubbleComponent
{
    // Any size will do, because the test hands drawBubble its tip and body area directly.
    void getContentSize (int& width, int& height) override { width = height = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};

// The fixture's member outlives the locals of a test body, so a component still pointing at it
// when an ASSERT returns early is destroyed before it.
struct LookAndFeelTest : public ::testing::Test
{
    WendleLookAndFeel lookAndFeel;
};
} // namespace

//==============================================================================
TEST_F (LookAndFeelTest, EmbeddedTypefacesAreOpenSansSharedByEveryInstance)
{
    const auto regular = WendleLookAndFeel::getRegularTypeface();
    const auto bold = WendleLookAndFeel::getBoldTypeface();

    // These must be ASSERTs: the lines below dereference both pointers.
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (regular->getName(), "Open Sans");
    EXPECT_EQ (bold->getName(), "Open Sans");
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_EQ (bold->getStyle(), "Bold");

    // A second instance must hand out the very same typeface object. Typeface::Ptr compares by
    // address, so an equal but separately loaded copy would fail.
    WendleLookAndFeel second;
    EXPECT_EQ (second.getPopupMenuFont().getTypefacePtr(), regular);
    EXPECT_EQ (WendleLookAndFeel::getBoldTypeface(), bold);
}

TEST_F (LookAndFeelTest, OnlyExactlyBoldFontsGetTheBoldTypeface)
{
    // The flags are bits: bold is 1, italic 2 and underlined 4. Bold with underline is 5 and bold
    // with italic is 3, so both contain the bold bit and would wrongly get the bold typeface if
    // the choice tested that bit rather than the whole value.
    const struct
    {
        int styleFlags;
        bool bold;
    } cases[] = {
        { juce::Font::plain, false },
        { juce::Font::bold, true },
        { juce::Font::bold | juce::Font::underlined, false },
        { juce::Font::bold | juce::Font::italic, false },
        { juce::Font::italic, false },
    };

    for (const auto& c : cases)
    {
        const auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (15.0f, c.styleFlags));
        EXPECT_EQ (typeface, c.bold ? WendleLookAndFeel::getBoldTypeface() : WendleLookAndFeel::getRegularTypeface())
            << "style flags " << c.styleFlags;
    }
}

TEST_F (LookAndFeelTest, ComponentsPaintInTheLightGreySchemeOverTheDarkOne)
{
    // Each stock component painted with the look-and-feel must show these
    // colours on screen; the ones it leaves transparent show nothing there.
    struct Case
    {
        const char* name;
        // A factory rather than a finished component, so that construction happens inside the loop
        // and each component lives only for its own case.
        std::function<std::unique_ptr<juce::Component>()> make;
        std::vector<juce::uint32> shown;
        // A pixel that must stay fully transparent. The default, the origin, means that the case
        // has no such check, so (0, 0) itself cannot be asked for.
        juce::Point<int> emptyPoint;
    };

    // Takes the unique_ptr by value and hands it back, so ownership passes through to the caller.
    // It is generic to keep the concrete type, which setText needs.
    const auto withText = [] (auto component)
    {
        component->setText ("MMMM WWWW", juce::dontSendNotification);
        return component;
    };

    const Case cases[] = {
        { "label", [&]
          { return withText (std::make_unique<juce::Label>()); },
          { 0xff202020 },
          { 198, 38 } },
        { "text editor", [&]
          {
              // Text takes its colour as it is inserted.
              auto editor = std::make_unique<juce::TextEditor>();
              // Without this the text would be inserted with the colours of the default
              // look-and-feel and keep them, although the loop below sets this one later.
              editor->setLookAndFeel (&lookAndFeel);
              editor->setText ("MMMM WWWW");
              return editor;
          },
          { 0xff202020 },
          { 198, 38 } },
        { "combo box", []
          {
              auto box = std::make_unique<juce::ComboBox>();
              box->addItem ("MMMM WWWW", 1);
              box->setSelectedId (1, juce::dontSendNotification);
              return box;
          },
          { 0xffd2d2d2 },
          {} },
        { "toggle button", []
          {
              auto button = std::make_unique<juce::ToggleButton> ("MMMM WWWW");
              // Ticked without notification, so the image holds the tick as well as the text and
              // no listener call is queued.
              button->setToggleState (true, juce::dontSendNotification);
              return button;
          },
          { 0xff202020 },
          {} },
        { "slider", []
          {
              auto slider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
              slider->setValue (0.5, juce::dontSendNotification);
              return slider;
          },
          { 0xff788593, 0xff35495e, 0xff18191a },
          {} },
        { "caret", []
          { return std::make_unique<juce::CaretComponent> (nullptr); },
          { 0xff535353 },
          {} },
        { "scroll bar", []
          {
              auto bar = std::make_unique<juce::ScrollBar> (false);
              // Auto-hide would let the bar vanish when its range needs no scrolling; switching it
              // off keeps it drawn whatever the range.
              bar->setAutoHide (false);
              bar->setRangeLimits (0.0, 100.0);
              // The visible range is the first 30 of 100, so the thumb takes roughly the left 60
              // of 200 pixels. The empty point at x = 198 therefore lies on the bare track, far
              // from the thumb.
              bar->setCurrentRange (0.0, 30.0);
              return bar;
          },
          { 0xffa1a1a1 },
          { 198, 20 } },
    };

    // Glyph edges are part-covered pixels of the text colour: compare the
    // colour of well-covered pixels only.
    const auto shows = [] (const juce::Image& image, juce::Colour colour)
    {
        // Scans until one matching pixel is found, so it proves that the colour appears somewhere,
        // not where or how often.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // Allows 3 steps in each channel for rounding: 0x20 accepts 0x1d to 0x23. The
                // alpha of the wanted colour is not compared, which is why the balloon's
                // 0xf2d2d2d2, alpha 242, can be found by the same test.
                if (pixel.getAlpha() >= 200 && std::abs (pixel.getRed() - colour.getRed()) <= 3
                    && std::abs (pixel.getGreen() - colour.getGreen()) <= 3 && std::abs (pixel.getBlue() - colour.getBlue()) <= 3)
                    return true;
            }

        return false;
    };

    for (const auto& c : cases)
    {
        auto component = c.make();
        // Has to come before rendering, since the component looks up its colours through this
        // object while it paints.
        component->setLookAndFeel (&lookAndFeel);
        component->setBounds (0, 0, 200, 40);
        const auto image = test::renderComponent (*component);

        for (const auto argb : c.shown)
            EXPECT_TRUE (shows (image, juce::Colour (argb))) << c.name << " shows 0x" << juce::String::toHexString (argb);

        // Skips the components that named no empty point. For the others the alpha must be exactly
        // 0, as even a faint background would show over the editor.
        if (! c.emptyPoint.isOrigin())
        {
            EXPECT_EQ (test::alphaAt (image, c.emptyPoint.x, c.emptyPoint.y), 0) << c.name << " has no background";
        }

        component->setLookAndFeel (nullptr);
    }

    // Menu items, headers and the balloon are drawn by calls of their own.
    struct Drawing
    {
        const char* name;
        std::function<void (juce::Graphics&)> draw;
        std::vector<juce::uint32> shown;
    };

    // Used both as the image size and as the area passed to the menu draw calls, so the two cannot
    // drift apart.
    const juce::Rectangle<int> area (200, 40);
    const Drawing drawings[] = {
        { "menu item", [&] (juce::Graphics& g)
          { lookAndFeel.drawPopupMenuItem (g, area, false, true, false, false, false, "MMMM WWWW", {}, nullptr, nullptr); },
          { 0xff202020 } },
        { "highlighted menu item", [&] (juce::Graphics& g)
          { lookAndFeel.drawPopupMenuItem (g, area, false, true, true, false, false, "MMMM WWWW", {}, nullptr, nullptr); },
          { 0xff151515 } },
        { "menu section header", [&] (juce::Graphics& g)
          { lookAndFeel.drawPopupMenuSectionHeader (g, area, "MMMM WWWW"); },
          { 0xff202020 } },
        { "balloon", [&] (juce::Graphics& g)
          {
              Balloon bubble;
              // Colours are looked up through the component, so the balloon must carry this
              // look-and-feel before it is drawn. The body fills the top 30 rows and the tip
              // points down to y = 39, inside the 40-pixel image.
              bubble.setLookAndFeel (&lookAndFeel);
              lookAndFeel.drawBubble (g, bubble, { 100.0f, 39.0f }, { 0.0f, 0.0f, 200.0f, 30.0f });
              bubble.setLookAndFeel (nullptr);
          },
          { 0xf2d2d2d2 } },
    };

    for (const auto& d : drawings)
    {
        const auto image = test::renderInto (area.getWidth(), area.getHeight(), d.draw);

        for (const auto argb : d.shown)
            EXPECT_TRUE (shows (image, juce::Colour (argb))) << d.name << " shows 0x" << juce::String::toHexString (argb);
    }

    // The tooltip, menu background and highlight and text button colours are
    // checked where those are drawn, further down. Everything the scheme leaves alone stays dark, the
    // tooltip outline included.
    juce::LookAndFeel_V4 dark;

    // The ids come from different enum types, and a braced list in a range-for needs one common
    // type, hence the casts to int.
    for (const auto id : { (int) juce::TooltipWindow::outlineColourId,
                           (int) juce::ResizableWindow::backgroundColourId,
                           (int) juce::ComboBox::backgroundColourId,
                           (int) juce::Slider::textBoxTextColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), dark.findColour (id)) << "colour id 0x" << juce::String::toHexString (id);
}

TEST_F (LookAndFeelTest, FontsOfMenusButtonsBoxesAndSliderPopups)
{
    // Plain default objects, needed only as arguments to the font getters.
    juce::TextButton button;
    juce::ComboBox box;
    juce::Slider slider;

    const struct
    {
        const char* what;
        juce::Font font;
        // Compared by address, so a font that merely resolves to a similar typeface fails.
        juce::Typeface::Ptr typeface;
        float height;
        float kerning;
    } cases[] = {
        { "menu", lookAndFeel.getPopupMenuFont(), WendleLookAndFeel::getRegularTypeface(), 16.0f, 0.01f },
        { "short button", lookAndFeel.getTextButtonFont (button, 10), WendleLookAndFeel::getRegularTypeface(), 16.0f, 0.0f },
        { "tall button", lookAndFeel.getTextButtonFont (button, 80), WendleLookAndFeel::getRegularTypeface(), 16.0f, 0.0f },
        { "combo box", lookAndFeel.getComboBoxFont (box), WendleLookAndFeel::getRegularTypeface(), 14.0f, 0.01f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr(), c.typeface) << c.what;
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.what;
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning) << c.what;
    }

    // Slider popups keep JUCE's default typeface: this look is never the process default.
    const auto popup = lookAndFeel.getSliderPopupFont (slider);
    // The font keeps the placeholder name of the default sans-serif. Turning it into a typeface
    // goes through the process-wide default look-and-feel, so the pointer compared at the end of
    // this test is not the embedded one.
    EXPECT_EQ (popup.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (popup.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (popup.getExtraKerningFactor(), 0.01f);
    EXPECT_NE (popup.getTypefacePtr(), WendleLookAndFeel::getRegularTypeface());
}

TEST_F (LookAndFeelTest, LabelFontsByComponentName)
{
    // One label is reused throughout, so each step inherits the name and font left by the step
    // before unless it sets them again.
    juce::Label label;

    label.setName ("pluginName");
    // A deliberately different font: the name alone must decide, giving bold at 27 whatever size
    // and style the label holds.
    label.setFont (juce::Font (12.0f, juce::Font::italic));
    auto font = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (font.getTypefacePtr(), WendleLookAndFeel::getBoldTypeface());
    EXPECT_FLOAT_EQ (font.getHeight(), 27.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.01f);

    // Names compare case-sensitively: this is an ordinary label.
    label.setName ("PluginName");
    // The label still holds the 12-high italic font from above. Italic is not exactly bold, so the
    // ordinary path picks Regular.
    font = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (font.getTypefacePtr(), WendleLookAndFeel::getRegularTypeface());

    label.setName ("ignoreFont");
    // Italic, an odd height and kerning together make a font that no other path could return, so
    // equality proves it is passed through unchanged.
    const auto own = juce::Font (33.0f, juce::Font::italic).withExtraKerningFactor (0.2f);
    label.setFont (own);
    EXPECT_EQ (lookAndFeel.getLabelFont (label), own);

    // Any other name: the embedded typeface at the label font's point height.
    label.setName ("caption");
    // Point height and plain height differ by a factor that depends on the typeface. The size is
    // therefore set and compared in points, with a small tolerance for the conversion there and
    // back.
    label.setFont (juce::Font (20.0f, juce::Font::bold).withPointHeight (20.0f));
    font = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (font.getTypefacePtr(), WendleLookAndFeel::getBoldTypeface());
    EXPECT_NEAR (font.getHeightInPoints(), 20.0f, 0.01f);

    // Kerning, scale and underline are not carried over; not exactly bold means Regular.
    label.setFont (juce::Font (18.0f, juce::Font::bold | juce::Font::underlined).withExtraKerningFactor (0.3f).withHorizontalScale (0.5f));
    // The 18 above is a plain height, so the matching point height is read from the label instead
    // of being written as a number.
    const auto pointHeight = label.getFont().getHeightInPoints();
    font = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (font.getTypefacePtr(), WendleLookAndFeel::getRegularTypeface());
    EXPECT_NEAR (font.getHeightInPoints(), pointHeight, 0.01f);
    EXPECT_FALSE (font.isUnderlined());
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f);
    EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);
}

TEST_F (LookAndFeelTest, ScrollbarThumbAndMenuMetrics)
{
    // The minimum thumb is twice the bar's thickness, whichever way it runs: a vertical bar 10
    // wide gives 20, a horizontal one 12 high gives 24. The lengths 200 and 300 play no part.
    juce::ScrollBar vertical (true);
    vertical.setSize (10, 200);
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (vertical), 20);

    juce::ScrollBar horizontal (false);
    horizontal.setSize (300, 12);
    EXPECT_EQ (lookAndFeel.getMinimumScrollbarThumbSize (horizontal), 24);

    EXPECT_EQ (lookAndFeel.getDefaultMenuBarHeight(), 24);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 2);
}

TEST_F (LookAndFeelTest, MenusOpenInsideTheTargetsParent)
{
    // The target has a parent and the orphan has none, which gives the order of preference: the
    // target's parent first, then the parent named in the options, then nullptr.
    juce::Component window, target, optionsParent, orphan;
    window.addChildComponent (target);

    // Both parents are available here, and the target's own must win over the one set explicitly.
    const auto withTarget = juce::PopupMenu::Options().withTargetComponent (&target).withParentComponent (&optionsParent);
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (withTarget), &window);

    const auto orphanTarget = juce::PopupMenu::Options().withTargetComponent (&orphan).withParentComponent (&optionsParent);
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (orphanTarget), &optionsParent);

    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (juce::PopupMenu::Options().withTargetComponent (&orphan)), nullptr);
    EXPECT_EQ (lookAndFeel.getParentComponentForMenuOptions (juce::PopupMenu::Options()), nullptr);
}

TEST_F (LookAndFeelTest, ComboBoxShowsOnlyItsTextReachingTheRightEdge)
{
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setBounds (0, 0, 118, 25);
    box.addItem ("Init", 1);
    box.setSelectedId (1);

    // The box's text is drawn by a child label, expected as its first child. A failed cast yields
    // nullptr and ends the test before the pointer is used.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // In a box of 118 by 25 the label starts one pixel in and is 23 high, but keeps the full width
    // of 118. Its right edge is then at 119, one past the box, so no room is held back for an
    // arrow.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 1, 118, 23));
    EXPECT_EQ (label->getFont().getTypefacePtr(), WendleLookAndFeel::getRegularTypeface());
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 14.0f);

    // Without its text the box draws nothing at all: no frame, no arrow.
    box.setSelectedId (0);
    const auto image = test::renderComponent (box);
    EXPECT_EQ (maxAlpha (image, image.getBounds()), 0);

    // The popup must line up with the box: 118 is the box's width and 23 the label's height. The
    // selection was cleared above, so the item to show and the item to select are both 0, meaning
    // none.
    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, *label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMinimumWidth(), 118);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 23);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 0);

    box.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (LookAndFeelTest, TooltipOpensAwayFromTheNearestEdges)
{
    const juce::Rectangle<int> area (0, 0, 1000, 800);
    const juce::String tip ("Filter Cutoff");

    // The expected size is built from the look-and-feel's own text layout, so the test does not
    // depend on exact glyph widths. The colour has no effect on the size.
    const auto layout = lookAndFeel.layoutTooltipText (tip, juce::Colours::black);
    // Padding of 18 across and 9 down is added before the fraction is cut off, and the order
    // matters for the last pixel. The checks that follow make sure the text itself measured more
    // than nothing.
    const auto w = (int) (layout.getWidth() + 18.0f);
    const auto h = (int) (layout.getHeight() + 9.0f);
    ASSERT_GT (w, 18);
    ASSERT_GT (h, 9);

    const struct
    {
        juce::Point<int> mouse;
        // The gaps differ by side: 24 to the right of the mouse but 12 to its left, and 6 both
        // above and below. A box to the left or above also subtracts its own size, so for the
        // mouse at (900, 700) its bottom-right corner is at (888, 694).
        juce::Point<int> topLeft;
    } cases[] = {
        { { 100, 100 }, { 124, 106 } }, // upper left: right of and below the mouse
        { { 900, 100 }, { 900 - w - 12, 106 } }, // right half: left of the mouse
        { { 100, 700 }, { 124, 700 - h - 6 } }, // lower half: above the mouse
        { { 900, 700 }, { 900 - w - 12, 700 - h - 6 } },
        { { 500, 400 }, { 524, 406 } }, // the centre itself counts as upper left
    };

    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.getTooltipBounds (tip, c.mouse, area), juce::Rectangle<int> (c.topLeft.x, c.topLeft.y, w, h))
            << c.mouse.toString();
}

TEST_F (LookAndFeelTest, TooltipStaysInsideItsParentArea)
{
    const juce::String longTip ("A tooltip with many words that wraps onto balanced lines no wider than four hundred pixels, "
                                "so that it is taller than one line of text in the menu font");

    // With ample room the text wraps at 400, and the 18 of padding makes 418 the widest box. A
    // height above 32, twice the 16-high menu font, shows that it did wrap.
    const auto unlimited = lookAndFeel.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 2000, 2000 });
    EXPECT_LE (unlimited.getWidth(), 418);
    EXPECT_GT (unlimited.getHeight(), 2 * 16);

    const juce::Rectangle<int> narrow (50, 20, 200, 500);
    // The area spans x = 50 to 250. Placed 24 right of the mouse, a box 200 wide would run from 84
    // to 284, so it must be moved back to x = 50 to fit.
    const auto cut = lookAndFeel.getTooltipBounds (longTip, { 60, 30 }, narrow);
    EXPECT_EQ (cut.getWidth(), 200);
    EXPECT_TRUE (narrow.contains (cut));

    // The area's centre is at x = 150, so a mouse at 240 is in the right half and the short tip
    // opens to its left, ending at 228.
    const auto nearEdge = lookAndFeel.getTooltipBounds ("Mix", { 240, 30 }, narrow);
    EXPECT_TRUE (narrow.contains (nearEdge));
}

TEST_F (LookAndFeelTest, TooltipIsALightRoundedBoxWithDarkText)
{
    const auto image = test::renderInto (120, 30, [&] (juce::Graphics& g)
                                         { lookAndFeel.drawTooltip (g, "Tip", 120, 30); });

    // A rounded corner leaves the corner pixel less than half covered; a plain rectangle would
    // fill it.
    EXPECT_LT (test::alphaAt (image, 0, 0), 128);
    EXPECT_EQ (image.getPixelAt (5, 15), juce::Colour (0xffd2d2d2));
    // The text is centred in 120 pixels, so dark columns begin after 40, while the first 30
    // columns hold none.
    EXPECT_GT (darkColumns (image, { 40, 5, 40, 20 }).getStart(), 40);
    EXPECT_EQ (darkColumns (image, { 0, 0, 30, 30 }).getStart(), -1);
}

//==============================================================================
TEST_F (LookAndFeelTest, TextButtonFillDependsOnEnabledStateOfTheButtonAndItsParents)
{
    juce::Component parent;
    // Only the parent gets the look-and-feel. The button finds it through its parent, so detaching
    // the parent at the end is enough.
    parent.setLookAndFeel (&lookAndFeel);
    juce::TextButton button;
    button.setBounds (0, 0, 60, 24);
    parent.setSize (60, 24);
    parent.addAndMakeVisible (button);

    // The scheme's button colour has alpha 0x80: enabled 0.9 of it, disabled 0.5.
    EXPECT_EQ (test::renderComponent (button).getPixelAt (6, 12).getAlpha(), 115);

    // The button's own flag stays on: a JUCE component reports itself disabled as soon as a parent
    // is disabled.
    parent.setEnabled (false);
    EXPECT_EQ (test::renderComponent (button).getPixelAt (6, 12).getAlpha(), 64);

    parent.setEnabled (true);
    button.setEnabled (false);
    EXPECT_EQ (test::renderComponent (button).getPixelAt (6, 12).getAlpha(), 64);

    parent.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, TextButtonTextIsHalfAlphaWhenDisabledAndIgnoresTheToggleState)
{
    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);
    juce::TextButton button ("MMM");
    // Both fills are made invisible so that the text is what the alpha and colour checks below
    // measure.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::red);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::blue);
    button.setBounds (0, 0, 80, 30);
    parent.setSize (80, 30);
    parent.addAndMakeVisible (button);

    // Leaves out a margin of 4 pixels, which keeps the button's outline from counting as text.
    const juce::Rectangle<int> inside (4, 4, 72, 22);
    const auto enabled = test::renderComponent (button);
    EXPECT_EQ (maxAlpha (enabled, inside), 255);

    // The on colour in both toggle states.
    bool blue = false, red = false;
    for (int x = 4; x < 76; ++x)
        for (int y = 4; y < 26; ++y)
        {
            const auto c = enabled.getPixelAt (x, y);
            blue = blue || (c.getAlpha() > 200 && c.getBlue() > 200);
            red = red || (c.getAlpha() > 200 && c.getRed() > 200);
        }
    EXPECT_TRUE (blue);
    EXPECT_FALSE (red);

    parent.setEnabled (false);
    const auto disabled = test::renderComponent (button);
    // Half of 255 is 127.5, hence 128 with a little slack for rounding.
    EXPECT_NEAR (maxAlpha (disabled, inside), 128, 2);

    parent.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, TextButtonCornersAreSquareOnlyWhereConnected)
{
    const struct
    {
        int flags;
        // A corner is square when either of the two edges meeting there is connected. Left and
        // bottom together square three corners and leave only the top right round.
        bool squareTopLeft, squareTopRight, squareBottomLeft, squareBottomRight;
    } cases[] = {
        { 0, false, false, false, false },
        { juce::Button::ConnectedOnLeft, true, false, true, false },
        { juce::Button::ConnectedOnRight, false, true, false, true },
        { juce::Button::ConnectedOnTop, true, true, false, false },
        { juce::Button::ConnectedOnBottom, false, false, true, true },
        { juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnBottom, true, false, true, true },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (40, 20);
        button.setConnectedEdges (c.flags);
        const auto image = test::renderComponent (button);

        // A square corner puts the black outline right into the corner pixel.
        const auto square = [&] (int x, int y)
        { return test::alphaAt (image, x, y) > 200; };
        EXPECT_EQ (square (0, 0), c.squareTopLeft) << c.flags;
        EXPECT_EQ (square (39, 0), c.squareTopRight) << c.flags;
        EXPECT_EQ (square (0, 19), c.squareBottomLeft) << c.flags;
        EXPECT_EQ (square (39, 19), c.squareBottomRight) << c.flags;

        button.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelTest, TextButtonOnePixelWideOrHighDrawsNoBackground)
{
    // The first two sizes are one pixel thin in one direction and must draw nothing; 2 by 2 is the
    // smallest that must draw.
    for (const auto& size : { juce::Point<int> (1, 20), juce::Point<int> (30, 1), juce::Point<int> (2, 2) })
    {
        juce::TextButton button;
        button.setSize (size.x, size.y);
        const auto image = test::renderInto (size.x, size.y, [&] (juce::Graphics& g)
                                             { lookAndFeel.drawButtonBackground (g, button, juce::Colours::white, false, false); });

        const auto drewSomething = maxAlpha (image, image.getBounds()) > 0;
        EXPECT_EQ (drewSomething, size.x > 1 && size.y > 1) << size.toString();
    }
}

TEST_F (LookAndFeelTest, TextButtonUnderTheMouseIsDarkened)
{
    juce::TextButton button;
    button.setSize (40, 20);
    // Only the highlight differs between the two renderings; the pressed flag stays false in both.
    const auto render = [&] (bool highlighted)
    {
        return test::renderInto (40, 20, [&] (juce::Graphics& g)
                                 { lookAndFeel.drawButtonBackground (g, button, juce::Colour (0xffd2d2d2), highlighted, false); });
    };

    // The fill may be partly transparent, but getPixelAt returns the colour with alpha divided
    // out, so red can be compared directly. Highlighted, 210 / 1.15 = 182.6 is cut to 182.
    EXPECT_NEAR (render (false).getPixelAt (20, 10).getRed(), 0xd2, 1);
    EXPECT_NEAR (render (true).getPixelAt (20, 10).getRed(), 182, 1); // 0xd2 / 1.15
}

//==============================================================================
TEST_F (LookAndFeelTest, ToggleButtonTextStartsRightOfTheTickCircle)
{
    const struct
    {
        int height;
        // For height 10: 0.75 * 10 = 7.5, times 1.1 is 8.25, cut to 8, plus 5 gives 13. For height
        // 30 the limit of 14 applies: 14 * 1.1 = 15.4, cut to 15, plus 5 gives 20.
        int textX; // trunc (min (0.75 h, 14) * 1.1) + 5
    } cases[] = { { 10, 13 }, { 30, 20 } };

    for (const auto& c : cases)
    {
        juce::ToggleButton button ("WWW");
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (120, c.height);
        const auto image = test::renderComponent (button);

        const auto columns = darkColumns (image, image.getBounds());
        ASSERT_GE (columns.getStart(), 0) << c.height;
        EXPECT_LE (columns.getStart(), 8) << c.height; // the circle

        // Nothing between the circle and the text, then the text from textX on.
        EXPECT_EQ (maxAlpha (image, { c.textX - 4, 0, 3, c.height }), 0) << c.height;
        // Searching from one column before textX lets a glyph that starts too early be noticed.
        // The two columns of slack after it allow for the blank space at the left of the first
        // letter.
        const auto text = darkColumns (image, { c.textX - 1, 0, 120 - c.textX + 1, c.height });
        EXPECT_GE (text.getStart(), c.textX) << c.height;
        EXPECT_LE (text.getStart(), c.textX + 2) << c.height;

        button.setLookAndFeel (nullptr);
    }
}

TEST_F (LookAndFeelTest, ToggleButtonTickedShowsADotInsideTheCircle)
{
    juce::ToggleButton button ("Soft Clip");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (120, 30);

    // Circle centre: x = 2 + 0.35 t, y = h / 2 + 0.5 with t = 15.4.
    EXPECT_EQ (test::alphaAt (test::renderComponent (button), 7, 15), 0);

    button.setToggleState (true, juce::dontSendNotification);
    const auto enabled = test::renderComponent (button);
    EXPECT_TRUE (isDark (enabled.getPixelAt (7, 15)));

    // A disabled button's text at half opacity.
    button.setEnabled (false);
    const auto disabled = test::renderComponent (button);
    // Starts at 20, the text position for this height, so the circle and its dot do not count.
    const juce::Rectangle<int> text (20, 0, 100, 30);
    EXPECT_NEAR (maxAlpha (disabled, text), maxAlpha (enabled, text) * 0.5, 3);

    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (LookAndFeelTest, MenuBackgroundIsARoundedLightPanel)
{
    const auto image = test::renderInto (100, 60, [&] (juce::Graphics& g)
                                         { lookAndFeel.drawPopupMenuBackground (g, 100, 60); });

    EXPECT_EQ (image.getPixelAt (50, 30), juce::Colour (0xffd2d2d2));
    // The corners are compared with 200 rather than 0 because a rounded outline still touches them
    // partly, while the middle of the top row is fully opaque.
    EXPECT_LT (test::alphaAt (image, 0, 0), 200);
    EXPECT_LT (test::alphaAt (image, 99, 59), 200);
    EXPECT_EQ (test::alphaAt (image, 50, 0), 255);
}

namespace
{
struct MenuItem
{
    // The defaults describe a plain enabled item, so a test sets only the fields it is about.
    bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
    juce::String text { "Item" }, shortcut;
    // Not owned: the drawable must live until the item has been rendered.
    const juce::Drawable* icon = nullptr;
};

// Names the flags of the long positional call in one place, where five adjacent bools are easily
// swapped. The final nullptr passes no text colour, so the look-and-feel's own is used.
juce::Image renderMenuItem (WendleLookAndFeel& lookAndFeel, const MenuItem& item, int w = 200, int h = 24)
{
    return test::renderInto (w, h, [&] (juce::Graphics& g)
                             { lookAndFeel.drawPopupMenuItem (g,
                                                              { 0, 0, w, h },
                                                              item.separator,
                                                              item.active,
                                                              item.highlighted,
                                                              item.ticked,
                                                              item.subMenu,
                                                              item.text,
                                                              item.shortcut,
                                                              item.icon,
                                                              nullptr); });
}
} // namespace

TEST_F (LookAndFeelTest, MenuSeparatorIsOneFaintRow)
{
    MenuItem separator;
    separator.separator = true;
    const auto image = renderMenuItem (lookAndFeel, separator, 100, 10);

    // 0.3 * 255 = 76.5, stored as 77. The rows above and below must be empty, and so must columns
    // 4 and 95, which shows that the line is inset equally on both sides.
    EXPECT_NEAR (test::alphaAt (image, 50, 4), 77, 1); // 0.3 of opaque
    EXPECT_EQ (test::alphaAt (image, 50, 3), 0);
    EXPECT_EQ (test::alphaAt (image, 50, 5), 0);
    EXPECT_EQ (test::alphaAt (image, 4, 4), 0);
    EXPECT_EQ (test::alphaAt (image, 95, 4), 0);
}

TEST_F (LookAndFeelTest, MenuTickIsADotUnlessTheItemHasAnIcon)
{
    // h = 24: the dot is (14, 8, 6, 6).
    MenuItem ticked;
    // The dot covers x = 14 to 19 and y = 8 to 13, so pixel (17, 11) is at its middle.
    ticked.ticked = true;
    EXPECT_TRUE (isDark (renderMenuItem (lookAndFeel, ticked).getPixelAt (17, 11)));

    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    icon.setFill (juce::Colours::red);

    ticked.icon = &icon;
    // The icon takes the place of the dot, although the item is still ticked.
    const auto withIcon = renderMenuItem (lookAndFeel, ticked);
    EXPECT_EQ (withIcon.getPixelAt (16, 12), juce::Colours::red);

    // An inactive item draws its dot and text faintly, its icon as it is.
    ticked.active = false;
    EXPECT_EQ (renderMenuItem (lookAndFeel, ticked).getPixelAt (16, 12), juce::Colours::red);

    // Without the icon the dot comes back, so the two renderings differ only in the active flag.
    ticked.icon = nullptr;
    const auto inactive = renderMenuItem (lookAndFeel, ticked);
    ticked.active = true;
    const auto active = renderMenuItem (lookAndFeel, ticked);
    // Starts at 30, well clear of the dot, which ends at 19.
    const juce::Rectangle<int> text (30, 0, 100, 24);
    EXPECT_NEAR (test::alphaAt (inactive, 17, 11), 77, 2);
    EXPECT_NEAR (maxAlpha (inactive, text), maxAlpha (active, text) * 0.3, 3);
}

TEST_F (LookAndFeelTest, MenuHighlightAndSubmenuArrow)
{
    MenuItem item;
    item.highlighted = true;
    // The item text is short and sits at the left, so at x = 100 the highlight is seen without
    // ink. Row 1 is empty there because the highlight does not fill the full height.
    const auto highlighted = renderMenuItem (lookAndFeel, item);
    EXPECT_EQ (highlighted.getPixelAt (100, 12), juce::Colour (0xffd2d2d2).darker (0.06f));
    EXPECT_EQ (test::alphaAt (highlighted, 100, 1), 0);

    // The arrow points right, centred on y = 12, ending five pixels before the arrow column.
    item.highlighted = false;
    item.subMenu = true;
    const auto withArrow = renderMenuItem (lookAndFeel, item);
    // Looks only at the right quarter, away from the item text. The end is the last dark column,
    // so the arrow's point stays left of 195.
    const auto arrow = darkColumns (withArrow, { 150, 0, 50, 24 });
    EXPECT_GT (arrow.getStart(), 180);
    EXPECT_LT (arrow.getEnd(), 195);
    // One column in from the arrow's wide left side, ink is found at mid-height but not as high as
    // y = 5, which shows a small arrow rather than a full-height bar.
    EXPECT_TRUE (isDark (withArrow.getPixelAt (arrow.getStart() + 1, 12)));
    EXPECT_FALSE (isDark (withArrow.getPixelAt (arrow.getStart() + 1, 5)));
}

TEST_F (LookAndFeelTest, MenuShortcutSitsLeftOfTheSubmenuArrow)
{
    MenuItem item;
    item.shortcut = "Ctrl+S";
    // The search starts at 100 so that the item text at the left is not taken for the shortcut.
    const auto plain = darkColumns (renderMenuItem (lookAndFeel, item), { 100, 0, 100, 24 });

    item.subMenu = true;
    const auto image = renderMenuItem (lookAndFeel, item);
    // Gives -1 if no arrow was drawn, which the last check of this test rejects.
    const auto arrowStart = darkColumns (image, { 184, 0, 16, 24 }).getStart();
    ASSERT_GE (plain.getEnd(), 0);

    // Text area right edge: 197 without an arrow column, 189 with it.
    EXPECT_GE (plain.getEnd(), 192);
    EXPECT_LE (darkColumns (image, { 100, 0, 84, 24 }).getEnd(), 183);
    EXPECT_GE (arrowStart, 184);
}

TEST_F (LookAndFeelTest, SectionHeaderUsesTheBoldTypeface)
{
    const auto image = test::renderInto (200, 30, [&] (juce::Graphics& g)
                                         { lookAndFeel.drawPopupMenuSectionHeader (g, { 0, 0, 200, 30 }, "Factory"); });

    const auto columns = darkColumns (image, image.getBounds());
    // The text starts 12 pixels in; two more are allowed for the blank space at the left of the
    // first letter.
    EXPECT_GE (columns.getStart(), 12);
    EXPECT_LE (columns.getStart(), 14);

    // Bottom-left within the top 80 %: nothing in the last rows.
    EXPECT_EQ (maxAlpha (image, { 0, 25, 200, 5 }), 0);
}

//==============================================================================
TEST_F (LookAndFeelTest, CornerResizerIsAGreyLBrighterUnderTheMouse)
{
    const auto render = [&] (bool over)
    {
        return test::renderInto (20, 20, [&] (juce::Graphics& g)
                                 { lookAndFeel.drawCornerResizer (g, 20, 20, over, false); });
    };

    // The mouse-over flag is the only difference between the two images: hovered is fully opaque,
    // idle is at 0.3 * 255, about 77.
    const auto idle = render (false);
    const auto hovered = render (true);

    // The L runs along the right and bottom edges inside a 2 px margin.
    EXPECT_EQ (hovered.getPixelAt (16, 10).withAlpha (1.0f), juce::Colour (0xffd3d3d3));
    EXPECT_EQ (test::alphaAt (hovered, 16, 10), 255);
    EXPECT_EQ (test::alphaAt (hovered, 10, 16), 255);
    EXPECT_NEAR (test::alphaAt (idle, 16, 10), 77, 2);
    // Lies in the open angle of the L, so it must be empty. The last two checks cover the margin
    // at the top, rows 0 and 1, and at the right, columns 18 and 19.
    EXPECT_EQ (test::alphaAt (hovered, 5, 5), 0);
    EXPECT_EQ (maxAlpha (hovered, { 0, 0, 20, 2 }), 0);
    EXPECT_EQ (maxAlpha (hovered, { 18, 0, 2, 20 }), 0);
}
