// The notifications panel as a user meets it: the built VST3 in a host
// window, its news from a loopback server, the X server's own pointer
// clicking the bell, a row and the dimmed area.

#include "editor/ZerfalSpheresEditor.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/HostedEditorWindow.h"
#include "tests/editor/RealPointer.h"
#include "tests/editor/ScreenCapture.h"
#include "tests/news/NewsTestSupport.h"

using namespace newsTest;

namespace
{
constexpr int settleMilliseconds = 1000;
constexpr int fadeSettleMilliseconds = 400;

// Window coordinates: the bell, its badge, the first row and a spot of the
// dimmed area away from the box.
const juce::Point<int> bell { 394, 23 };
const juce::Rectangle<int> badgeArea { 396, 10, 11, 16 };
const juce::Rectangle<int> firstRowShown { 107, 44, 282, 58 };
const juce::Point<int> rowSpot { 107 + 100, 44 + 20 };
const juce::Point<int> rowEmptySpot { 107 + 270, 44 + 50 };
const juce::Point<int> dimmedSpot { 240, 400 };

// The X cursor JUCE shows for its pointing hand.
constexpr auto pointingHand = "hand2";

int countRedPixels (const juce::Image& picture, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = picture.getPixelAt (x, y);
            count += pixel.getRed() > pixel.getGreen() + 40 ? 1 : 0;
        }

    return count;
}

/** The mean difference per channel between two pictures of one size. */
double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
        }

    return sum / (3.0 * a.getWidth() * a.getHeight());
}

juce::StringArray readOpenedPages()
{
    juce::StringArray lines;
    lines.addLines (test::getWebPageLog().loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

class HostedNotificationsTest : public NewsServiceTest
{
protected:
    void TearDown() override
    {
        window.reset();
        plugin.reset();
        NewsServiceTest::TearDown();
    }

    /** The plug-in loaded once its news download has been cached and read. */
    void loadWithReply (const std::string& reply)
    {
        test::getWebPageLog().deleteFile();
        server.setReply (reply);
        plugin = test::loadPlugin();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (server.waitForRequests (1, downloadBoundMs));
        ASSERT_TRUE (test::pumpMessagesUntil ([]
                                              { return getCacheFile().getSize() > 0; },
                                              downloadBoundMs));
        test::pumpMessages (300);
    }

    void openEditor()
    {
        window = std::make_unique<test::HostedEditorWindow> (plugin->getInstance());
        ASSERT_NE (window->getEditor(), nullptr);
        ASSERT_TRUE (window->waitForEditorSize (480, 460));
        test::pumpMessages (settleMilliseconds);
    }

    juce::Point<int> onScreen (juce::Point<int> windowPosition) const
    {
        return window->getEditorScreenBounds().getTopLeft() + windowPosition;
    }

    /** The plug-in reads its X events when the host's run loop finds its
        connection readable; an event that arrives while the plug-in waits for
        a reply of its own is queued unseen until the next one comes. A pointer
        that jumps to a spot and stops may so stay unseen, however long the
        test waits: it arrives from one pixel away, as any real glide does,
        and the second step brings the first to the plug-in. */
    void pointAt (juce::Point<int> windowPosition)
    {
        pointer.moveTo (onScreen (windowPosition - juce::Point<int> (1, 0)));
        test::pumpMessages (50);
        pointer.moveTo (onScreen (windowPosition));
        test::pumpMessages (300);
    }

    void clickAt (juce::Point<int> windowPosition)
    {
        pointAt (windowPosition);
        pointer.press (test::RealPointer::left);
        test::pumpMessages (50);
        pointer.release (test::RealPointer::left);
        test::pumpMessages (fadeSettleMilliseconds);
    }

    juce::Image capture() const
    {
        return test::captureScreenArea (window->getEditorScreenBounds());
    }

    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<test::HostedEditorWindow> window;
    test::RealPointer pointer;
};
} // namespace

TEST_F (HostedNotificationsTest, TheBellShowsTheNewVersionRowAndClearsTheBadge)
{
    ASSERT_TRUE (pointer.isAvailable());
    loadWithReply (newsDocument ("1.2.0", "notify-update-7"));
    openEditor();

    const auto closed = capture();
    ASSERT_TRUE (closed.isValid());
    EXPECT_GT (countRedPixels (closed, badgeArea), 20) << "no badge";

    clickAt (bell);
    const auto open = capture();
    EXPECT_TRUE (test::writeArtefactPng (open, "notifications-panel-one-row.png").existsAsFile());

    // Dimmed to 55 %, the box light, the badge gone.
    EXPECT_NEAR (open.getPixelAt (dimmedSpot.x, dimmedSpot.y).getRed(), closed.getPixelAt (dimmedSpot.x, dimmedSpot.y).getRed() * 0.55, 3.0);
    EXPECT_GT (open.getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getBrightness(), 0.75f);
    EXPECT_EQ (countRedPixels (open, badgeArea), 0);

    // The row shows what the same code draws in this process for the
    // downloaded news: its title "New Version Available: v.1.2.0", its text
    // and the download icon, plain and under the pointer.
    juce::Image expectedHovered;
    {
        ZerfalSpheresProcessor processor;
        finishDownload (processor.notifications);
        ZerfalSpheresEditor editor (processor);
        auto& inProcess = *editor.getWindow();
        inProcess.showNotifications();
        test::pumpMessages (200);

        auto& rows = inProcess.notificationWindow.list.rows;
        ASSERT_EQ (rows.size(), 1);
        EXPECT_EQ (rows[0]->content.getText(), "New Version Available: v.1.2.0\nLog in to your account to download the new version.\n");
        EXPECT_EQ (rows[0]->iconShown, wendle::NotificationList::NotificationEntry::Icon::download);

        const auto expected = test::renderComponent (inProcess).getClippedImage (firstRowShown);
        EXPECT_LT (meanDifference (open.getClippedImage (firstRowShown), expected), 1.0);

        rows[0]->hovered = true;
        expectedHovered = test::renderComponent (inProcess).getClippedImage (firstRowShown);
    }

    pointAt (rowEmptySpot);
    const auto hovered = capture();
    EXPECT_LT (meanDifference (hovered.getClippedImage (firstRowShown), expectedHovered), 1.0);
    EXPECT_GT (hovered.getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getRed(), open.getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getRed() + 5);
    EXPECT_EQ (pointer.getCursorName(), pointingHand);
    test::writeArtefactPng (hovered, "notifications-panel-row-hovered.png");

    clickAt (rowSpot);
    EXPECT_EQ (readOpenedPages(), juce::StringArray (wendle::NewsFile::accountPageLink));
    EXPECT_NEAR (capture().getPixelAt (dimmedSpot.x, dimmedSpot.y).getRed(), open.getPixelAt (dimmedSpot.x, dimmedSpot.y).getRed(), 3.0);

    // Off the row: the highlight and the hand go.
    pointAt (dimmedSpot);
    EXPECT_NEAR (capture().getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getRed(), open.getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getRed(), 2.0);
    EXPECT_NE (pointer.getCursorName(), pointingHand);

    clickAt (dimmedSpot);
    const auto closedAgain = capture();
    EXPECT_NEAR (closedAgain.getPixelAt (dimmedSpot.x, dimmedSpot.y).getRed(), closed.getPixelAt (dimmedSpot.x, dimmedSpot.y).getRed(), 3.0);
    EXPECT_EQ (countRedPixels (closedAgain, badgeArea), 0);

    // The service's count went to 0: the next editor's top bar shows no badge.
    window.reset();
    openEditor();
    EXPECT_EQ (countRedPixels (capture(), badgeArea), 0);
}

TEST_F (HostedNotificationsTest, SwitchedOffTheBellShowsTheNoticeAndKeepsTheBadge)
{
    ASSERT_TRUE (pointer.isAvailable());
    loadWithReply (newsDocument ("1.2.0", "notify-update-7"));
    openEditor();
    EXPECT_GT (countRedPixels (capture(), badgeArea), 20);

    setNotificationsSwitch (false);
    clickAt (bell);

    const auto open = capture();
    EXPECT_TRUE (test::writeArtefactPng (open, "notifications-panel-switched-off.png").existsAsFile());
    EXPECT_GT (open.getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getBrightness(), 0.75f);

    // Dimmed, but there.
    EXPECT_GT (countRedPixels (open, badgeArea), 20);

    // The notice row has no link: it lights up under the pointer without the
    // hand, and a click opens nothing and leaves the panel open.
    pointAt (rowEmptySpot);
    EXPECT_GT (capture().getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getRed(), open.getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getRed() + 5);
    EXPECT_NE (pointer.getCursorName(), pointingHand);

    clickAt (rowSpot);
    EXPECT_GT (capture().getPixelAt (rowEmptySpot.x, rowEmptySpot.y).getBrightness(), 0.75f);
    EXPECT_TRUE (readOpenedPages().isEmpty());

    clickAt (dimmedSpot);
    EXPECT_GT (countRedPixels (capture(), badgeArea), 20);
}
