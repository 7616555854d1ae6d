/*
 * Builds and draws the rows of a notification column, stacked from the top at a fixed height.
 * addEntry() creates a row, places it under the others, fills it through setContent() and grows
 * the list to fit. Rows take the list's width at that moment and keep it, so the list needs its
 * width before rows are added. A row then handles its own hovering, clicks and painting, and its
 * isLast flag decides whether it draws a separator.
 */
#include "news/NotificationList.h"

#include "ZerfalResources.h"
#include "editor/WebPage.h"
#include "editor/design/Palette.h"
#include "editor/images/EmbeddedArt.h"

namespace wendle
{
namespace
{
    constexpr float textHeight = 14.0f;
    // Clear of the icon, whose area ends at x = 20.
    constexpr int textLeft = 26;
    constexpr int textTop = 4;
    constexpr int textRightMargin = 4;
    // The bottom of a row stays clear: the separator sits there, and the
    // panel's viewport hides it under a single row.
    constexpr int bottomMargin = 6;
    constexpr int separatorFromBottom = 3;
    constexpr float hoverCornerSize = 7.0f;
    constexpr float hoverBrightening = 0.08f;
    constexpr juce::uint8 hoverAlpha = 242;
    const juce::Rectangle<float> iconArea { 5.0f, 5.0f, 15.0f, 15.0f };

    EmbeddedArt getIconArt (NotificationList::NotificationEntry::Icon icon)
    {
        using Icon = NotificationList::NotificationEntry::Icon;

        switch (icon)
        {
            case Icon::download:
                return { ZerfalResources::NotificationDownload_svg, ZerfalResources::NotificationDownload_svgSize };
            case Icon::face:
                return { ZerfalResources::NotificationFace_svg, ZerfalResources::NotificationFace_svgSize };
            case Icon::news:
                break;
        }

        // Outside the switch, so that each path returns a picture and the news icon also serves as
        // the fallback.
        return { ZerfalResources::NotificationNews_svg, ZerfalResources::NotificationNews_svgSize };
    }
} // namespace

NotificationList::NotificationEntry::NotificationEntry()
{
    content.setJustification (juce::Justification::left);
    content.setWordWrap (juce::AttributedString::byWord);
}

NotificationList::NotificationEntry::Icon NotificationList::NotificationEntry::chooseIcon (const juce::String& type)
{
    // The order matters when both words occur: "smiley update" gets the download icon. Parts of
    // words count too, so "Updated" matches.
    if (type.containsIgnoreCase (downloadIconWord))
        return Icon::download;

    if (type.containsIgnoreCase (faceIconWord))
        return Icon::face;

    return Icon::news;
}

bool NotificationList::NotificationEntry::hasLink() const
{
    return link.isNotEmpty() && link != "#";
}

// Can be called again on a filled row: text, link, cursor and icon are all replaced.
void NotificationList::NotificationEntry::setContent (const juce::String& title,
                                                      const juce::String& text,
                                                      const juce::String& newLink,
                                                      const juce::String& type)
{
    content.clear();
    content.append (title + "\n", juce::Font (textHeight, juce::Font::bold));
    content.append (text + "\n", juce::Font (textHeight, juce::Font::plain));
    // After both appends, since the colour applies only to text already in the string.
    content.setColour (juce::Colour (design::palette::darkText));
    content.setJustification (juce::Justification::left);
    content.setWordWrap (juce::AttributedString::byWord);

    link = newLink;
    // Uses the same test as mouseDown(), so the hand shows just where a click opens something.
    setMouseCursor (hasLink() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    iconShown = chooseIcon (type);
    const auto art = getIconArt (iconShown);
    // Assigning deletes the previous drawable, which takes itself out of the row.
    icon = createRecolouredIcon (art.data, art.size, juce::Colour (design::palette::darkText));

    // Without a picture the row still works and shows its text alone.
    if (icon != nullptr)
    {
        addAndMakeVisible (*icon);
        // Scaled to fit with its proportions kept: a picture of 30 by 15 becomes 15 by 7.5,
        // centred in the square.
        icon->setTransformToFit (iconArea, juce::RectanglePlacement::centred);
    }

    repaint();
}

void NotificationList::NotificationEntry::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void NotificationList::NotificationEntry::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void NotificationList::NotificationEntry::mouseDown (const juce::MouseEvent&)
{
    // The panel stays open, so several rows can be followed in turn.
    if (hasLink())
        openWebPage (juce::URL (link));
}

void NotificationList::NotificationEntry::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (hovered)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).brighter (hoverBrightening).withAlpha (hoverAlpha));
        // Stops above the separator: in a row 64 high the highlight ends at 58 and the line lies
        // at 61.
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) (height - bottomMargin), hoverCornerSize);
    }

    content.draw (g, juce::Rectangle<int> (textLeft, textTop, width - textLeft - textRightMargin, height - bottomMargin).toFloat());

    if (! isLast)
    {
        g.setColour (juce::Colour (design::palette::darkText));
        g.drawLine (0.0f, (float) (height - separatorFromBottom), (float) width, (float) (height - separatorFromBottom), 1.0f);
    }
}

void NotificationList::addEntry (const juce::String& title, const juce::String& text, const juce::String& link, const juce::String& type)
{
    auto* row = rows.add (std::make_unique<NotificationEntry>());
    addAndMakeVisible (*row);

    const auto numRows = rows.size();
    // Counted with the new row included: the third row starts at 2 * 64 = 128, and the list
    // becomes 192 high.
    row->setBounds (0, (numRows - 1) * rowHeight, getWidth(), rowHeight);
    row->setContent (title, text, link, type);

    setBounds (0, 0, getWidth(), numRows * rowHeight);

    if (numRows > 1)
    {
        // A new row starts as the last one, so only the row before it has to change: it gains its
        // separator and must be redrawn.
        auto* previous = rows.getUnchecked (numRows - 2);
        previous->isLast = false;
        previous->repaint();
    }
}
} // namespace wendle
