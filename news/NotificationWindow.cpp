/*
 * Shows the notification rows in a box over a dimmed window, and fades away when clicked outside
 * them. Everything is placed from the anchor: setAnchor() and resized() derive the box position,
 * and layoutContent() fits the viewport and list into it. A layout has to come before addEntry(),
 * because rows copy the list's width when added. showEntries() comes last, as it picks the box
 * size from the row count.
 */
#include "news/NotificationWindow.h"

namespace wendle
{
namespace
{
    constexpr int boxBelowAnchor = 24;
    constexpr int viewportInset = 4;
    constexpr int viewportRightGap = 6;
    constexpr int listInset = 6;
    // Without a scroll bar the box is drawn narrower, closer around the rows.
    constexpr int narrowBoxAdjust = -10;
    constexpr float boxCornerSize = 7.0f;
    constexpr juce::uint32 dimColour = 0x73000000;
    constexpr juce::uint32 boxFill = 0xf2d2d2d2;
    constexpr juce::uint32 boxOutline = 0x73969696;
} // namespace

NotificationWindow::NotificationWindow()
{
    // Keeps the panel above sibling components, including those added later.
    setAlwaysOnTop (true);
}

void NotificationWindow::addEntry (const juce::String& title, const juce::String& text, const juce::String& link, const juce::String& type)
{
    list.addEntry (title, text, link, type);
}

void NotificationWindow::clearEntries()
{
    list.rows.clear();
}

void NotificationWindow::showEntries()
{
    const auto numRows = list.rows.size();
    const auto scrolls = numRows > rowsWithoutScrollBar;

    // Affects only the painted box, which loses 10 pixels on its right; the viewport and rows stay
    // as they are.
    widthAdjust = scrolls ? 0 : narrowBoxAdjust;
    boxHeight = numRows < 2 ? shortBoxHeight : tallBoxHeight;
    // The last two arguments also rule out scrolling by wheel without a bar. Two rows are 128 high
    // in a viewport of 122, and would otherwise shift by 6.
    viewport.setScrollBarsShown (scrolls, false, false, false);

    // Called directly, as the new box height changes the layout but not the component's own
    // bounds.
    resized();
    repaint();

    animator.fadeIn (this, fadeMilliseconds);

    clickCount = 0;
    clickThreshold = 1;
}

void NotificationWindow::setAnchor (int x, int y)
{
    anchorX = x;
    anchorY = y;
    resized();
}

void NotificationWindow::resized()
{
    // Anchor (400, 40) puts the box at (100, 64).
    boxX = anchorX - boxWidth;
    boxY = anchorY + boxBelowAnchor;
    layoutContent();
}

void NotificationWindow::layoutContent()
{
    addAndMakeVisible (viewport);
    viewport.setBounds (boxX + viewportInset, boxY + viewportInset, boxWidth - viewportRightGap, boxHeight - 2 * viewportInset);
    viewport.setScrollBarThickness (scrollBarThickness);

    // As wide as the viewport leaves beside a scroll bar, whether one shows or not.
    list.setBounds (boxX + listInset, boxY + listInset, viewport.getWidth() - scrollBarThickness, list.rows.size() * NotificationList::rowHeight);
    // False leaves ownership here: the list is a member and the viewport must not delete it.
    viewport.setViewedComponent (&list, false);

    // Only the list's size counts: every layout shows it from the top.
    viewport.setViewPosition (0, 0);
}

void NotificationWindow::fadeOut()
{
    if (getAlpha() <= 0.0f)
        return;

    animator.fadeOut (this, fadeMilliseconds);
}

void NotificationWindow::mouseDown (const juce::MouseEvent&)
{
    if (++clickCount >= clickThreshold)
        fadeOut();
}

void NotificationWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dimColour));

    // The half-pixel shift puts the one-pixel outline on whole pixels: a box 290 wide at x = 100
    // has its line centred from 100.5 to 389.5, covering pixels 100 to 389.
    const juce::Rectangle<float> box ((float) boxX + 0.5f, (float) boxY + 0.5f, (float) (boxWidth + widthAdjust - 1), (float) (boxHeight - 1));

    g.setColour (juce::Colour (boxFill));
    g.fillRoundedRectangle (box, boxCornerSize);

    g.setColour (juce::Colour (boxOutline));
    g.drawRoundedRectangle (box, boxCornerSize, 1.0f);
}
} // namespace wendle
