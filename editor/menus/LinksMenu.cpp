/*
 * Builds and shows a popup menu whose items open web pages. The pages and their icons come from
 * two static tables matched purely by position; fillLinksMenu joins them into items, and
 * showLinksMenu opens whatever the menu holds at that moment, so the menu has to be filled first.
 * Each item carries its own action, which is why no item ids or result callback are needed to tell
 * what was picked.
 */
#include "editor/menus/LinksMenu.h"

#include "ZerfalResources.h"
#include "editor/images/EmbeddedArt.h"
#include "editor/look/WendleLookAndFeel.h"

namespace
{
constexpr int menuItemHeight = 24;
const juce::Colour iconColour { wendle::colours::darkText };

/** The icons in the order of getLinkPages(). */
const std::array<EmbeddedArt, 6>& getLinkIcons()
{
    // fillLinksMenu indexes this array with the page count, so a page added to getLinkPages()
    // needs an icon at the same position here and a larger array size.
    static const std::array<EmbeddedArt, 6> icons { {
        { ZerfalResources::Logo_svg, ZerfalResources::Logo_svgSize },
        { ZerfalResources::LinkDiscord_svg, ZerfalResources::LinkDiscord_svgSize },
        { ZerfalResources::LinkInstagram_svg, ZerfalResources::LinkInstagram_svgSize },
        { ZerfalResources::LinkBluesky_svg, ZerfalResources::LinkBluesky_svgSize },
        { ZerfalResources::LinkFacebook_svg, ZerfalResources::LinkFacebook_svgSize },
        { ZerfalResources::LinkYoutube_svg, ZerfalResources::LinkYoutube_svgSize },
    } };

    return icons;
}

juce::PopupMenu::Item makeLinkItem (const LinkPage& page, const EmbeddedArt& icon, const WebPageOpener& openPage)
{
    juce::PopupMenu::Item item (page.text);
    item.setImage (createRecolouredIcon (icon.data, icon.size, iconColour));
    // The action runs after fillLinksMenu has returned, so it holds its own copies of the address
    // and of openPage.
    item.setAction ([openPage, address = page.address]
                    { openPage (juce::URL (address)); });
    return item;
}
} // namespace

const std::vector<LinkPage>& getLinkPages()
{
    static const std::vector<LinkPage> pages {
        { "www.veltrasond.com", "https://www.veltrasond.com" },
        { "Join our Discord server", "https://discord.gg/veltrasond" },
        { "Follow us on Instagram", "https://www.instagram.com/veltrasond" },
        { "Follow us on Bluesky", "https://bsky.app/profile/veltrasond.com" },
        { "Follow us on Facebook", "https://www.facebook.com/veltrasond" },
        { "Watch us on Youtube", "https://www.youtube.com/@veltrasond" },
    };

    return pages;
}

void fillLinksMenu (juce::PopupMenu& menu, WebPageOpener openPage)
{
    const auto& pages = getLinkPages();
    const auto& icons = getLinkIcons();

    std::vector<juce::PopupMenu::Item> items;

    for (size_t i = 0; i < pages.size(); ++i)
        items.push_back (makeLinkItem (pages[i], icons[i], openPage));

    menu.clear();
    // front() needs at least one page in the table. Item 0 goes above the separator, so the loop
    // below starts at 1.
    menu.addItem (std::move (items.front()));
    menu.addSeparator();

    for (size_t i = 1; i < items.size(); ++i)
        menu.addItem (std::move (items[i]));
}

void showLinksMenu (juce::PopupMenu& menu, juce::Component& linksButton)
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&linksButton).withStandardItemHeight (menuItemHeight));
}
