// The notifications panel and its badge in the plug-in window, built on a
// processor whose news comes from a loopback server.

#include "ZerfalResources.h"
#include "editor/WebPage.h"
#include "editor/ZerfalSpheresEditor.h"
#include "editor/design/Palette.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "news/NotificationNotices.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/ScreenCapture.h"
#include "tests/news/NewsTestSupport.h"

using namespace newsTest;
using Entry = wendle::NotificationList::NotificationEntry;

namespace
{
// Used as an entry type, this id selects the download icon, because it contains "update";
// TheTypeSelectsTheIcon checks the same string.
constexpr auto newerVersionId = "notify-update-7";

// The panel is laid out under the Notifications button at (384, 13).
constexpr int boxX = 103, boxY = 40;
// The rows begin 4 pixels inside the box on both axes: 103 + 4 = 107 and 40 + 4 = 44. That margin
// also explains why the viewport is 8 pixels lower than the box, and it is what the "box margin"
// click aims at.
constexpr int listX = 107, listY = 44;

/** Records the web pages the product would open. */
struct OpenedPages
{
    OpenedPages()
    {
        // The lambda holds a pointer to this object, so the object has to stay where it is for as
        // long as the opener is installed.
        replaceWebPageOpener ([this] (const juce::URL& page)
                              { addresses.add (page.toString (true)); });
    }

    // Swaps the lambda for an empty function, since a page opened after this point would otherwise
    // write into a destroyed array.
    ~OpenedPages() { replaceWebPageOpener ({}); }

    juce::StringArray addresses;
};

juce::String rowText (const Entry& row)
{
    return row.content.getText();
}

// A row holds title and text in one string, with a line feed after both, so the text's trailing
// feed belongs to the expected value too.
juce::String expectedRowText (const wendle::NotificationItem& item)
{
    return item.title + "\n" + item.text + "\n";
}

/** The width of the light box along one line of the panel's picture. */
int measureBoxWidth (const juce::Image& panel, int y)
{
    // The outermost light pixels alone decide the width, so dark text or icons between them do not
    // shorten it. -1 means that no light pixel has been found yet.
    int left = -1, right = -1;

    for (int x = 0; x < panel.getWidth(); ++x)
    {
        if (panel.getPixelAt (x, y).getBrightness() > 0.5f)
        {
            if (left < 0)
                left = x;

            right = x;
        }
    }

    // Both ends are inclusive, hence the + 1: light pixels from x = 103 to x = 391 give 289. A
    // line without light pixels gives 0.
    return left < 0 ? 0 : right - left + 1;
}

class NotificationPanelTest : public NewsServiceTest
{
protected:
    // The editor was built on a reference to the processor, so it has to go first. The base class
    // comes last because it changes the environment variable, which must wait until the processor
    // and its news service are gone.
    void TearDown() override
    {
        closeEditor();
        processor.reset();
        NewsServiceTest::TearDown();
    }

    /** A processor that has downloaded the reply, and its editor. */
    void openWithReply (const std::string& reply)
    {
        // The reply has to be in place before the processor exists: no later step here starts the
        // download, the next ones just wait for it.
        server.setReply (reply);
        processor = std::make_unique<ZerfalSpheresProcessor>();
        finishDownload (processor->notifications);
        // Opened after the download has ended, because the badge takes its count when the top bar
        // is built and would not pick up a later one.
        openEditor();
    }

    void openEditor() { editor = std::make_unique<ZerfalSpheresEditor> (*processor); }

    // The mouse refers to the editor and so is dropped before it. The pumping afterwards delivers
    // messages that are still queued. Calling this twice does no harm, which matters because
    // TearDown calls it again after tests that have closed the editor themselves.
    void closeEditor()
    {
        mouse.reset();
        editor.reset();
        test::pumpMessages (20);
    }

    // This accessor and the two after it reach through the editor, so they may be used only
    // between openEditor and closeEditor. References taken from them end with the editor as well.
    ZerfalSpheresPluginWindow& window() const { return *editor->getWindow(); }
    wendle::NotificationWindow& panel() const { return window().notificationWindow; }
    juce::OwnedArray<Entry>& rows() const { return panel().list.rows; }

    /** The editor on the desktop, taking mouse events through its window peer. */
    test::DesktopMouse& desktopMouse()
    {
        // Created at the first use and then kept, so the moves and clicks of one test come from
        // the same mouse until closeEditor drops it.
        if (mouse == nullptr)
            mouse = std::make_unique<test::DesktopMouse> (*editor);

        return *mouse;
    }

    void waitForFadeOut()
    {
        // The panel stays visible while it fades, and the fade needs the message loop to run, so a
        // plain check right after the click would come too early. Two seconds is the limit, not
        // the usual wait.
        EXPECT_TRUE (test::pumpMessagesUntil ([this]
                                              { return ! panel().isVisible(); },
                                              2000));
    }

    // Members are destroyed in reverse order, so mouse, editor and processor go in the same
    // sequence that closeEditor and TearDown use.
    std::unique_ptr<ZerfalSpheresProcessor> processor;
    std::unique_ptr<ZerfalSpheresEditor> editor;
    std::unique_ptr<test::DesktopMouse> mouse;
};
} // namespace

TEST_F (NotificationPanelTest, TheBellShowsTheAnnouncedVersionAndClearsTheBadge)
{
    openWithReply (newsDocument ("1.2.0", newerVersionId));

    auto& badge = window().notificationBadge;
    EXPECT_EQ (badge.count, 1);
    EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (396, 10, 11, 16));
    // Both flags start as true so that the call has to clear them. The badge lies above the
    // button, and one that took clicks would keep them from reaching it.
    bool clicksItself = true, clicksChildren = true;
    badge.getInterceptsMouseClicks (clicksItself, clicksChildren);
    EXPECT_FALSE (clicksItself || clicksChildren);
    EXPECT_FALSE (panel().isVisible());
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 480, 460));

    window().notificationsButton.triggerClick();
    // triggerClick posts the click instead of running it, so the rows are there only after
    // messages have been pumped.
    test::pumpMessages (100);

    // A fatal check, since the next statement dereferences the first row.
    ASSERT_EQ (rows().size(), 1);
    auto& row = *rows()[0];
    EXPECT_EQ (rowText (row), "New Version Available: v.1.2.0\nLog in to your account to download the new version.\n");

    // A bold title line over a plain one, both 14 high, in dark grey.
    ASSERT_EQ (row.content.getNumAttributes(), 2);
    const auto& title = row.content.getAttribute (0);
    const auto& text = row.content.getAttribute (1);
    // The title's range includes its line feed: 30 visible characters and the feed make 31.
    EXPECT_EQ (title.range.getLength(), juce::String ("New Version Available: v.1.2.0\n").length());
    EXPECT_EQ (title.font, juce::Font (14.0f, juce::Font::bold));
    EXPECT_EQ (text.font, juce::Font (14.0f, juce::Font::plain));
    EXPECT_EQ (title.colour, juce::Colour (0xff202020));
    EXPECT_EQ (text.colour, juce::Colour (0xff202020));
    EXPECT_EQ (row.content.getJustification(), juce::Justification (juce::Justification::left));
    EXPECT_EQ (row.content.getWordWrap(), juce::AttributedString::byWord);

    EXPECT_EQ (row.link, wendle::NewsFile::accountPageLink);
    EXPECT_EQ (row.iconShown, Entry::Icon::download);
    EXPECT_EQ (row.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().getAlpha(), 1.0f);

    // Showing the news marks it as seen in two places: the number the badge draws and the
    // service's own count. The bounds stay as they were, so an empty badge is hidden by not
    // drawing rather than by shrinking.
    EXPECT_EQ (badge.count, 0);
    EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (396, 10, 11, 16));
    EXPECT_EQ (processor->notifications.getNewCount(), 0);

    // The refresh timer keeps the bell lit while the panel is open, and only then.
    EXPECT_TRUE (window().notificationsButton.getToggleState());
    // The toggle state is not cleared by the fade call itself; the 200 ms give the timer time to
    // notice that the panel has gone.
    panel().fadeOut();
    test::pumpMessages (200);
    EXPECT_FALSE (window().notificationsButton.getToggleState());
}

TEST_F (NotificationPanelTest, FixedRowsForNoNewsAndForNotificationsSwitchedOff)
{
    // switchedOnAtClick is written after the download, so a case can hold news that has arrived
    // and still have the switch off when the panel opens.
    struct Case
    {
        const char* name;
        std::string reply;
        bool switchedOnAtClick;
        wendle::NotificationItem row;
        Entry::Icon icon;
        int badgeAfter;
    };

    // In the second case the announcement was counted during the download, but the panel shows the
    // switched-off notice in its place. The news has not been seen, so the count stays at 1.
    const Case cases[] = {
        { "no newer version", newsDocument ("1.1.1", newerVersionId), true, wendle::NotificationNotices::nothingNew(), Entry::Icon::face, 0 },
        { "switched off after the download", newsDocument ("1.2.0", newerVersionId), false, wendle::NotificationNotices::switchedOff(), Entry::Icon::news, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The previous case has saved a switch value; without this, it would already apply to the
        // next case's download.
        test::clearSettingsBase();
        openWithReply (c.reply);

        // The switch is read from the file at each click.
        setNotificationsSwitch (c.switchedOnAtClick);
        window().showNotifications();

        ASSERT_EQ (rows().size(), 1);
        auto& row = *rows()[0];
        EXPECT_EQ (rowText (row), expectedRowText (c.row));
        // "#" is the link value that means no link, which is why hasLink is false and the cursor
        // stays normal.
        EXPECT_EQ (row.link, "#");
        EXPECT_FALSE (row.hasLink());
        EXPECT_EQ (row.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
        EXPECT_EQ (row.iconShown, c.icon);
        EXPECT_EQ (window().notificationBadge.count, c.badgeAfter);
        EXPECT_EQ (processor->notifications.getNewCount(), c.badgeAfter);

        // openWithReply replaces the processor before the editor, so an editor left over from this
        // case would outlive the processor it refers to.
        closeEditor();
        processor.reset();
    }
}

// The test above compares rows with these same functions, so a changed wording would pass there.
// The fixed lengths here notice a change that makes a text longer or shorter.
TEST_F (NotificationPanelTest, FixedRowTextsHaveTheirLengths)
{
    const auto off = wendle::NotificationNotices::switchedOff();
    const auto nothing = wendle::NotificationNotices::nothingNew();

    EXPECT_EQ (off.title.length(), 22);
    EXPECT_EQ (off.text.length(), 57);
    EXPECT_EQ (off.type.length(), 6);
    EXPECT_EQ (nothing.title.length(), 13);
    EXPECT_EQ (nothing.text.length(), 49);
    EXPECT_EQ (nothing.type.length(), 6);
    EXPECT_EQ (juce::String (Entry::downloadIconWord).length(), 6);
    EXPECT_EQ (juce::String (Entry::faceIconWord).length(), 6);
}

TEST_F (NotificationPanelTest, TheBoxFitsTheNumberOfRows)
{
    // A row is 64 high and the box is 64 * rows + 2, capped at two rows: 66, then 130 from there
    // on. drawnWidth is measured in the picture, and it grows by 10 when the scroll bar appears,
    // while the viewport keeps its 294 pixels.
    struct Case
    {
        int rows;
        int boxHeight;
        int drawnWidth;
        bool scrollBar;
    };

    // No rows is what the panel gets for an empty news list: one notice row.
    const Case cases[] = {
        { 1, 66, 289, false },
        { 2, 130, 289, false },
        { 3, 130, 299, true },
        { 7, 130, 299, true },
    };

    openWithReply (newsDocument ("1.1.1", ""));
    window().showNotifications();
    EXPECT_EQ (rows().size(), 1);
    EXPECT_EQ (panel().boxHeight, 66);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rows);
        // The cases share one panel, and addEntry appends, so the rows of the previous case have
        // to go first.
        panel().clearEntries();

        // The first three rows get three different types, so the three-row picture saved below
        // shows the download, face and news icons together.
        for (int i = 0; i < c.rows; ++i)
            panel().addEntry ("Notice " + juce::String (i + 1), "A line of text under the title.", "#", i == 0 ? "update" : (i == 1 ? "smiley" : "news"));

        panel().showEntries();
        test::pumpMessages (100);

        EXPECT_EQ (panel().boxHeight, c.boxHeight);
        EXPECT_EQ (panel().boxX, boxX);
        EXPECT_EQ (panel().boxY, boxY);
        // For one row this is 66 - 8 = 58, less than the 64 of the list, and for two rows 122
        // against 128. The last row's bottom 6 pixels are cut off, and that small overhang must
        // not bring up the scroll bar.
        EXPECT_EQ (panel().viewport.getBounds(), juce::Rectangle<int> (listX, listY, 294, c.boxHeight - 8));
        // The list is 294 - 12 = 282 wide with or without a scroll bar, so rows keep their width
        // when the bar appears.
        EXPECT_EQ (panel().list.getBounds(), juce::Rectangle<int> (0, 0, 282, c.rows * 64));
        EXPECT_EQ (panel().viewport.getViewPositionY(), 0);
        EXPECT_EQ (panel().viewport.isVerticalScrollBarShown(), c.scrollBar);
        EXPECT_EQ (panel().viewport.getVerticalScrollBar().isVisible(), c.scrollBar);
        EXPECT_FALSE (panel().viewport.getHorizontalScrollBar().isVisible());

        if (c.scrollBar)
        {
            EXPECT_EQ (panel().viewport.getVerticalScrollBar().getWidth(), 12);
        }

        for (auto* row : rows())
            EXPECT_EQ (row->getWidth(), 282);

        const auto picture = test::renderComponent (panel());
        EXPECT_NEAR (measureBoxWidth (picture, boxY + 30), c.drawnWidth, 1);

        if (c.rows == 3)
            test::writeArtefactPng (test::renderComponent (window()), "notifications-panel-three-rows.png");
    }
}

TEST_F (NotificationPanelTest, EveryRowButTheLastDrawsASeparator)
{
    openWithReply (newsDocument ("1.1.1", ""));
    panel().setBounds (0, 0, 480, 460);

    // Rows pile up over the passes on purpose. When the second is added, the first has to lose
    // isLast and gain its separator, so rows that were already laid out are checked again.
    for (int count = 1; count <= 3; ++count)
    {
        SCOPED_TRACE (count);
        panel().addEntry ("Title", "Text", "#", "news");

        for (int i = 0; i < count; ++i)
        {
            auto& row = *rows()[i];
            const auto last = i == count - 1;
            EXPECT_EQ (row.isLast, last);

            // A one-pixel line centred 3 pixels above the row's bottom edge.
            const auto picture = test::renderComponent (row);
            // A line centred on y = 61 covers half of pixel row 61, so the check asks for about a
            // quarter of full opacity and not for solid paint.
            EXPECT_EQ (picture.getPixelAt (140, 61).getAlpha() > 64, ! last);
            // Transparent for the last row and the others alike, which shows that the line is thin
            // and that an unhovered row paints no background here.
            EXPECT_EQ (picture.getPixelAt (140, 58).getAlpha(), 0);
        }
    }
}

TEST_F (NotificationPanelTest, HoveringARowHighlightsIt)
{
    openWithReply (newsDocument ("1.2.0", newerVersionId));
    window().showNotifications();
    test::pumpMessages (100);

    auto& row = *rows()[0];
    // The unlit picture proves that the probed spot is free of text and background, so paint found
    // there later can come only from the highlight.
    const auto unlit = test::renderComponent (row);
    EXPECT_EQ (unlit.getPixelAt (270, 50).getAlpha(), 0);

    // Row coordinates plus the list's origin: (270, 50) in the first row is (377, 94) in the
    // editor.
    desktopMouse().moveTo ({ listX + 270, listY + 50 });
    EXPECT_TRUE (row.hovered);

    // The menu highlight, a little brighter and nearly opaque, over the top
    // 58 of the row's 64 pixels.
    const auto lit = test::renderComponent (row);
    const auto highlight = juce::Colour (design::palette::lightGrey).brighter (0.08f).withAlpha ((juce::uint8) 242);
    const auto drawn = lit.getPixelAt (270, 50);
    EXPECT_EQ (drawn.getAlpha(), highlight.getAlpha());
    // Within the rounding of a translucent colour stored premultiplied.
    EXPECT_NEAR (drawn.getRed(), highlight.getRed(), 2);
    EXPECT_NEAR (drawn.getBlue(), highlight.getBlue(), 2);
    // Pixel rows 0 to 57 are lit, so 59 has to be clear even while the row is hovered.
    EXPECT_EQ (lit.getPixelAt (270, 59).getAlpha(), 0);

    // With one row the box ends at y = 106, so this spot is in the dimmed area, well away from the
    // row.
    desktopMouse().moveTo ({ 240, 400 });
    EXPECT_FALSE (row.hovered);
    EXPECT_EQ (test::renderComponent (row).getPixelAt (270, 50).getAlpha(), 0);
}

TEST_F (NotificationPanelTest, ARowOpensItsLinkAndTheDimmedAreaCloses)
{
    openWithReply (newsDocument ("1.2.0", newerVersionId));
    // Installed before the first click, so that the links are recorded here and do not reach the
    // product's own opener.
    OpenedPages opened;

    // The second pass shows that news already seen is still listed with its link, and that the
    // click count starts afresh.
    for (int show = 0; show < 2; ++show)
    {
        SCOPED_TRACE (show);
        window().showNotifications();
        test::pumpMessages (100);

        desktopMouse().click ({ listX + 100, listY + 20 });
        EXPECT_EQ (opened.addresses.size(), show + 1);
        // Following a link leaves the panel open; it takes the click on the dimmed area below to
        // close it.
        EXPECT_TRUE (panel().isVisible());

        // A new show starts counting clicks again: the first one closes.
        desktopMouse().click ({ 240, 400 });
        waitForFadeOut();
    }

    EXPECT_EQ (opened.addresses, juce::StringArray (wendle::NewsFile::accountPageLink, wendle::NewsFile::accountPageLink));

    // A row without a link takes the click and does nothing.
    setNotificationsSwitch (false);
    // With the switch off, the panel shows the notice row, whose link is "#", at the same place as
    // the news row before.
    window().showNotifications();
    test::pumpMessages (100);
    desktopMouse().click ({ listX + 100, listY + 20 });
    EXPECT_EQ (opened.addresses.size(), 2);
    EXPECT_TRUE (panel().isVisible());
}

TEST_F (NotificationPanelTest, AClickOutsideTheRowsAndTheScrollBarCloses)
{
    // The same x is clicked with opposite results: listX + 288 = 395 lies right of the rows, which
    // end at 388, and within the viewport, which ends at 400. With one row that strip is empty and
    // closes the panel; with three it is the scroll bar and does not.
    struct Case
    {
        const char* name;
        int rows;
        juce::Point<int> spot;
        bool closes;
    };

    // The viewport is 294 wide and the rows 282: its last 12 pixels hold the
    // scroll bar when there is one, and are empty otherwise.
    const Case cases[] = {
        { "dimmed area", 1, { 240, 400 }, true },
        { "box margin", 1, { boxX + 2, boxY + 30 }, true },
        { "viewport beside the row", 1, { listX + 288, listY + 20 }, true },
        { "scroll bar", 3, { listX + 288, listY + 60 }, false },
        { "a row without a link", 3, { listX + 100, listY + 60 }, false },
        { "dimmed area with a scroll bar", 3, { 20, 400 }, true },
    };

    openWithReply (newsDocument ("1.1.1", ""));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        panel().clearEntries();

        for (int i = 0; i < c.rows; ++i)
            panel().addEntry ("Notice", "Text", "#", "news");

        panel().showEntries();
        test::pumpMessages (100);
        // Without this check, a panel that failed to open would pass the closing cases, since it
        // is already invisible.
        ASSERT_TRUE (panel().isVisible());

        desktopMouse().click (c.spot);

        if (c.closes)
        {
            waitForFadeOut();
        }
        else
        {
            // A fade leaves the panel visible at first, so messages run for a while before the
            // panel counts as still open.
            test::pumpMessages (200);
            EXPECT_TRUE (panel().isVisible());
        }
    }
}

TEST_F (NotificationPanelTest, TheBadgeFollowsTheCountOnlyWhenTheTopBarIsBuilt)
{
    openWithReply (newsDocument ("1.2.0", newerVersionId));
    window().showNotifications();
    ASSERT_EQ (window().notificationBadge.count, 0);

    // A second parse of the same announcement raises the count again.
    processor->notifications.parseNewsFile();
    ASSERT_EQ (processor->notifications.getNewCount(), 1);
    // The badge keeps its own number: the service is back at 1 while the badge stays at 0 until
    // the top bar is built again.
    EXPECT_EQ (window().notificationBadge.count, 0);

    window().buildTopBar();
    EXPECT_EQ (window().notificationBadge.count, 1);
    // Still above the button, and still clear of the panel.
    EXPECT_GT (window().getIndexOfChildComponent (&window().notificationBadge),
               window().getIndexOfChildComponent (&window().notificationsButton));
    // A higher child index is nearer the front, so the order from the back is button, badge,
    // panel. The open panel can then cover the badge, and rebuilding the top bar must not disturb
    // this.
    EXPECT_LT (window().getIndexOfChildComponent (&window().notificationBadge),
               window().getIndexOfChildComponent (&window().notificationWindow));
}

TEST (NotificationBadge, DrawsTheCountOnOneLineInsideItself)
{
    struct Case
    {
        int count;
        bool drawn;
    };

    // Zero and negative counts leave the badge blank. 10 and 99 check that two digits still fit
    // into its 11 pixels.
    const Case cases[] = { { 0, false }, { -1, false }, { 1, true }, { 7, true }, { 10, true }, { 99, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        wendle::WendleTopNotificationAmount badge;
        badge.setSize (11, 16);
        badge.count = c.count;
        const auto picture = test::renderComponent (badge);

        // For a drawn badge this pixel has to show the bare fill, so text reaching it would fail
        // the check as well. For a blank one it must differ from the fill.
        EXPECT_EQ (picture.getPixelAt (5, 3) == badge.fillColour, c.drawn);

        // The text's ink: light pixels, within the text area, on one line.
        juce::Rectangle<int> ink;

        // Grows a rectangle pixel by pixel into the bounds of the light pixels. Green above 0xa0
        // counts as text, which works as long as the fill colour has less green than that.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 11; ++x)
                if (picture.getPixelAt (x, y).getGreen() > 0xa0)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

        EXPECT_EQ (! ink.isEmpty(), c.drawn);

        if (c.drawn)
        {
            EXPECT_TRUE (juce::Rectangle<int> (2, 2, 7, 12).contains (ink)) << ink.toString();
            // Digits wrapped onto a second line could still lie within the 12-pixel text area; the
            // lower limit of 10 is there to catch them.
            EXPECT_LE (ink.getHeight(), 10);
        }

        // Both digits of a two-digit count are there, side by side.
        if (c.count >= 10)
        {
            // The text area is 7 wide, so a number cut down to one narrow digit falls short of 6.
            EXPECT_GE (ink.getWidth(), 6);
        }
    }
}

namespace
{
/** The row's icon area as drawn, on its own. */
juce::Image drawIconArea (juce::Drawable& icon)
{
    // Cleared to transparent, and 5 pixels larger than the icon square on each side, so that paint
    // spilling out of the square shows up in the ink bounds.
    juce::Image picture (juce::Image::ARGB, 25, 25, true);
    juce::Graphics g (picture);
    icon.draw (g, 1.0f);
    return picture;
}

/** The embedded artwork in the rows' dark grey, centred in the icon square. */
juce::Image drawExpectedIcon (const char* svg, int size)
{
    auto art = juce::Drawable::createFromImageData (svg, (size_t) size);
    // The artwork is drawn in black; the colour has to be replaced before drawing for the pixels
    // to match the row's icon.
    art->replaceColour (juce::Colours::black, juce::Colour (0xff202020));
    // Fits the artwork into the 15 by 15 square at (5, 5) with its proportions kept, so one that
    // is not square leaves equal gaps on two opposite sides.
    art->setTransformToFit ({ 5.0f, 5.0f, 15.0f, 15.0f }, juce::RectanglePlacement::centred);
    return drawIconArea (*art);
}

/** Where a picture has paint, and whether its fully opaque paint is all of one colour. */
juce::Rectangle<int> inkBounds (const juce::Image& picture, juce::Colour solidColour, bool& solidIsThatColour)
{
    juce::Rectangle<int> ink;
    // Stays true for a picture without any opaque pixel, so callers have to check that the bounds
    // are not empty as well.
    solidIsThatColour = true;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto pixel = picture.getPixelAt (x, y);

            if (pixel.getAlpha() == 0)
                continue;

            ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

            // Partly transparent edge pixels count towards the bounds but not towards the colour,
            // because premultiplied storage rounds their colour.
            if (pixel.getAlpha() == 255 && pixel != solidColour)
                solidIsThatColour = false;
        }

    return ink;
}

// Runs over the size of the first picture, so both must be equally large; here both come from
// drawIconArea.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (NotificationEntry, TheTypeSelectsTheIcon)
{
    struct Case
    {
        const char* type;
        Entry::Icon icon;
        const char* svg;
        int size;
    };

    // The match ignores case and finds the word anywhere in the type. "Smiley-update" holds both
    // words, and the download icon wins. A type with neither word, the empty one included, gets
    // the news icon.
    const Case cases[] = {
        { "notify-update-7", Entry::Icon::download, ZerfalResources::NotificationDownload_svg, ZerfalResources::NotificationDownload_svgSize },
        { "UPDATE", Entry::Icon::download, ZerfalResources::NotificationDownload_svg, ZerfalResources::NotificationDownload_svgSize },
        { "smiley", Entry::Icon::face, ZerfalResources::NotificationFace_svg, ZerfalResources::NotificationFace_svgSize },
        { "Smiley-update", Entry::Icon::download, ZerfalResources::NotificationDownload_svg, ZerfalResources::NotificationDownload_svgSize },
        { "notify", Entry::Icon::news, ZerfalResources::NotificationNews_svg, ZerfalResources::NotificationNews_svgSize },
        { "", Entry::Icon::news, ZerfalResources::NotificationNews_svg, ZerfalResources::NotificationNews_svgSize },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        Entry row;
        row.setBounds (0, 0, 282, 64);
        row.setContent ("Title", "Text", "#", c.type);
        EXPECT_EQ (row.iconShown, c.icon);
        // Fatal because the lines below dereference the icon.
        ASSERT_NE (row.icon, nullptr);
        EXPECT_EQ (row.icon->getParentComponent(), &row);
        EXPECT_TRUE (row.icon->isVisible());

        // The artwork the type names, in the text's dark grey, in the icon square.
        const auto drawn = drawIconArea (*row.icon);
        // Exact equality is possible because both pictures are drawn by the same helper from the
        // same artwork, so their edges are smoothed alike.
        EXPECT_TRUE (samePixels (drawn, drawExpectedIcon (c.svg, c.size)));
        bool allDarkGrey = false;
        const auto ink = inkBounds (drawn, juce::Colour (0xff202020), allDarkGrey);
        // Two blank pictures would also be equal, so this makes sure that something was drawn.
        EXPECT_FALSE (ink.isEmpty());
        EXPECT_TRUE (juce::Rectangle<int> (5, 5, 15, 15).contains (ink)) << ink.toString();
        EXPECT_TRUE (allDarkGrey);
    }
}
