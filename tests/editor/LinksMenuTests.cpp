/*
 * Tests the menu of web links and the function that opens a page. The menu is filled with an
 * opener that merely records addresses, so picking an item leaves a list to compare with
 * getLinkPages() and no browser is started. Most tests read or run the items directly; one shows
 * the real menu and drives it by keyboard. The last test follows a page through openWebPage, first
 * to a replacement opener and then to the log.
 */
#include "editor/menus/LinksMenu.h"
#include "tests/editor/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct OpenedPages
{
    WebPageOpener opener()
    {
        // The opener keeps a pointer to this object, which therefore has to outlive the menu
        // filled with it.
        return [this] (const juce::URL& page)
        { addresses.add (page.toString (true)); };
    }

    juce::StringArray addresses;
};

/** A look-and-feel whose own rows would be much taller than the menu's 24 pixels. */
struct TallRowsLookAndFeel : public juce::LookAndFeel_V4
{
    juce::Font getPopupMenuFont() override { return juce::Font (40.0f); }
};

// Walks the whole tree, because the rows may sit several levels below the menu window.
void collectHeights (juce::Component& component, juce::Array<int>& heights)
{
    for (auto* child : component.getChildren())
    {
        heights.add (child->getHeight());
        collectHeights (*child, heights);
    }
}

TEST (LinksMenu, HoldsTheWebSiteASeparatorAndFiveServicePages)
{
    OpenedPages opened;
    juce::PopupMenu menu;
    fillLinksMenu (menu, opened.opener());

    const auto items = test::getMenuItems (menu);
    ASSERT_EQ (items.size(), 7u);

    // The empty text holds the separator's place so that indices match the items; it is skipped
    // before texts are compared.
    const juce::StringArray expectedTexts { "www.veltrasond.com", "", "Join our Discord server", "Follow us on Instagram", "Follow us on Bluesky", "Follow us on Facebook", "Watch us on Youtube" };

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = *items[i];
        EXPECT_EQ (item.isSeparator, i == 1) << i;

        if (item.isSeparator)
            continue;

        EXPECT_EQ (item.text, expectedTexts[(int) i]);
        EXPECT_TRUE (item.isEnabled) << item.text;
        EXPECT_FALSE (item.isTicked) << item.text;
        EXPECT_EQ (item.subMenu, nullptr) << item.text;
        EXPECT_NE (item.image, nullptr) << item.text;
        EXPECT_TRUE (item.action != nullptr) << item.text;
    }

    EXPECT_TRUE (opened.addresses.isEmpty()) << "filling opens nothing";
}

TEST (LinksMenu, EachItemOpensExactlyItsOwnPage)
{
    OpenedPages opened;
    juce::PopupMenu menu;
    fillLinksMenu (menu, opened.opener());

    juce::StringArray expected;

    // Passing through juce::URL gives the expected addresses the same written form as the recorded
    // ones.
    for (const auto& page : getLinkPages())
        expected.add (juce::URL (page.address).toString (true));

    for (auto* item : test::getMenuItems (menu))
        if (! item->isSeparator)
            item->action();

    EXPECT_EQ (opened.addresses, expected);
    EXPECT_EQ (getLinkPages().size(), 6u);
    EXPECT_TRUE (getLinkPages().front().address.endsWith (getLinkPages().front().text)) << "the first item shows the site's host name";

    for (const auto& page : getLinkPages())
        EXPECT_TRUE (page.address.startsWith ("https://")) << page.address;
}

TEST (LinksMenu, IconsAreRecolouredToTheMenuText)
{
    juce::PopupMenu menu;
    fillLinksMenu (menu, [] (const juce::URL&) {});

    for (auto* item : test::getMenuItems (menu))
    {
        if (item->isSeparator)
            continue;

        juce::Image rendered (juce::Image::ARGB, 48, 48, true, juce::SoftwareImageType());
        {
            juce::Graphics g (rendered);
            item->image->drawWithin (g, rendered.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }

        // The text colour must match exactly. Its brightness is about 0.13, well above the 0.05
        // limit, so it is not taken for black. Half-transparent edge pixels count as neither.
        int textColoured = 0, black = 0;

        for (int y = 0; y < rendered.getHeight(); ++y)
            for (int x = 0; x < rendered.getWidth(); ++x)
            {
                const auto pixel = rendered.getPixelAt (x, y);

                if (pixel == juce::Colour (0xff202020))
                    ++textColoured;
                else if (pixel.getAlpha() == 255 && pixel.getBrightness() < 0.05f)
                    ++black;
            }

        EXPECT_GT (textColoured, 20) << item->text;
        EXPECT_EQ (black, 0) << item->text;
    }
}

TEST (LinksMenu, RefillingReplacesTheItems)
{
    juce::PopupMenu menu;
    fillLinksMenu (menu, [] (const juce::URL&) {});
    fillLinksMenu (menu, [] (const juce::URL&) {});

    // Appending would have left 14 items.
    EXPECT_EQ (test::getMenuItems (menu).size(), 7u);
}

TEST (LinksMenu, OpensAtTheButtonWithRowsOf24PixelsAndRunsThePickedItem)
{
    OpenedPages opened;
    TallRowsLookAndFeel lookAndFeel;
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    fillLinksMenu (menu, opened.opener());

    juce::Component linksButton;
    linksButton.setBounds (300, 300, 185, 46);
    // The menu is placed by the button's screen position, so the button needs a window of its own.
    linksButton.addToDesktop (0);
    linksButton.setVisible (true);

    showLinksMenu (menu, linksButton);

    juce::Component* menuWindow = nullptr;
    // The menu opens asynchronously and is found as the modal component. The assignment inside the
    // condition keeps the pointer for the checks below.
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return (menuWindow = test::findModal<juce::Component>()) != nullptr; },
                                          3000));
    test::pumpMessages (50);

    juce::Array<int> heights;
    collectHeights (*menuWindow, heights);
    int rows = 0;

    // Counts components of exactly 24 px: the site and five services make six. With the 40 px
    // font, rows sized by the look-and-feel would not match.
    for (auto height : heights)
        rows += height == 24 ? 1 : 0;

    EXPECT_EQ (rows, 6) << "every page row is 24 pixels high";
    EXPECT_LE (std::abs (menuWindow->getScreenY() - linksButton.getScreenBounds().getBottom()), 30) << "opens at the button";

    // Dismissed: nothing opens.
    juce::PopupMenu::dismissAllActiveMenus();
    // Gives the dismissed menu time to report its result, so that an item run by mistake would
    // show up.
    test::pumpMessages (100);
    EXPECT_TRUE (opened.addresses.isEmpty());

    // Picked: exactly that page opens.
    showLinksMenu (menu, linksButton);
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return (menuWindow = test::findModal<juce::Component>()) != nullptr; },
                                          3000));
    // The first key selects the site, the second skips the separator to the first service, which
    // is page 1, and return picks it.
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return opened.addresses.size() == 1; },
                                          3000));
    EXPECT_EQ (opened.addresses[0], juce::URL (getLinkPages()[1].address).toString (true));

    test::closeAllModals();
    // The menu must let go of the look-and-feel before that local object is destroyed.
    menu.setLookAndFeel (nullptr);
    linksButton.removeFromDesktop();
}
} // namespace

TEST (WebPage, GoesToTheReplacementOpenerElseToTheLogNeverToABrowser)
{
    const juce::URL page ("https://www.veltrasond.com/account");
    const auto log = test::getWebPageLog();
    // With the old log gone, the file's mere existence later tells whether a page went there.
    log.deleteFile();

    juce::StringArray replaced;
    const auto previous = replaceWebPageOpener ([&replaced] (const juce::URL& opened)
                                                { replaced.add (opened.toString (true)); });
    // An empty result means that no replacement was installed before this one.
    EXPECT_FALSE (previous);

    openWebPage (page);
    EXPECT_EQ (replaced, juce::StringArray ("https://www.veltrasond.com/account"));
    EXPECT_FALSE (log.exists());

    // An empty opener brings the log back into use. It also removes the lambda, which refers to a
    // local list and must not stay installed after the test.
    replaceWebPageOpener ({});
    openWebPage (page);
    openWebPage (page);
    // Each call adds its own line, even for a page opened twice, while the replaced opener hears
    // nothing more.
    EXPECT_EQ (log.loadFileAsString(), "https://www.veltrasond.com/account\nhttps://www.veltrasond.com/account\n");
    EXPECT_EQ (replaced.size(), 1);
}
