#pragma once

#include "news/NotificationList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
/** The notifications panel: a hidden child covering the whole plug-in
    window. Shown, it dims the window and draws a rounded box below its
    anchor with a scrolling column of rows; the first click outside the rows
    closes it. */
class NotificationWindow : public juce::Component
{
public:
    NotificationWindow();

    void addEntry (const juce::String& title, const juce::String& text, const juce::String& link, const juce::String& type);

    /** Deletes every row; the list keeps its size until the next layout. */
    void clearEntries();

    /** Sizes the box for the rows, lays it out and fades the panel in. */
    void showEntries();

    /** The box's right edge is at x, its top 24 pixels below y. */
    void setAnchor (int x, int y);

    /** The layout of resized() with the box where it is. */
    void layoutContent();

    void fadeOut();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int fadeMilliseconds = 35;
    static constexpr int scrollBarThickness = 12;
    /** Up to this many rows show without a scroll bar, in a narrower box. */
    static constexpr int rowsWithoutScrollBar = 2;
    static constexpr int shortBoxHeight = 66;
    static constexpr int tallBoxHeight = 130;

    juce::ComponentAnimator animator;
    juce::Viewport viewport { "" };
    NotificationList list;
    int boxWidth = 300;
    int boxHeight = 72;
    int widthAdjust = 0;
    int boxX = 1, boxY = 1;
    int clickCount = 0;
    int clickThreshold = 1;
    int anchorX = 0, anchorY = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationWindow)
};
} // namespace wendle
