/*
 * Gives the editor's JUCE widgets one look: rounded, translucent buttons and menus, round tick
 * marks and text in two embedded typefaces. The constructor fills the colour table, and the
 * drawing methods read it back through findColour, some from the component and some from this
 * object, which decides whether a colour set on a single widget counts. Sizes and drawing depend
 * on each other: tooltips are measured and painted from the same text layout, and the popup menu
 * font serves both menus and tooltips. The combo box, the resizable frame and the menu scroll
 * arrows are painted by empty methods, so nothing of them shows.
 */
#include "editor/look/WendleLookAndFeel.h"

#include "ZerfalResources.h"
#include "editor/images/EmbeddedArt.h"

namespace wendle
{
namespace
{
    // Colours are written as ARGB with alpha first, so 0x73 makes this outline about 45 percent
    // opaque.
    constexpr juce::uint32 menuOutline = 0x73969696;
    constexpr juce::uint32 resizerGrey = 0xffd3d3d3;

    constexpr float menuFontHeight = 16.0f;
    constexpr float extraKerning = 0.01f;

    // The height is JUCE's font height, ascent plus descent, not a point size; getLabelFont works
    // in points instead.
    juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
    {
        return juce::Font (typeface).withHeight (height);
    }
} // namespace

WendleLookAndFeel::WendleLookAndFeel()
{
    // An alpha of 00 makes an entry fully transparent, so list boxes and text editors show what
    // lies behind them. An id not listed here, such as the tooltip outline that drawTooltip reads,
    // gets its colour from outside this table.
    const std::pair<int, juce::uint32> colourTable[] = {
        { juce::PopupMenu::backgroundColourId, 0x00000000 },
        { juce::PopupMenu::textColourId, colours::darkText },
        { juce::PopupMenu::highlightedBackgroundColourId, colours::lightGrey },
        { juce::PopupMenu::highlightedTextColourId, 0xff151515 },
        { juce::PopupMenu::headerTextColourId, colours::darkText },
        { juce::Label::textColourId, colours::darkText },
        { juce::Label::textWhenEditingColourId, colours::darkText },
        { juce::ComboBox::textColourId, colours::lightGrey },
        { juce::ComboBox::arrowColourId, colours::lightGrey },
        { juce::BubbleComponent::backgroundColourId, 0xf2d2d2d2 },
        { juce::BubbleComponent::outlineColourId, menuOutline },
        { juce::TooltipWindow::backgroundColourId, colours::lightGrey },
        { juce::TooltipWindow::textColourId, colours::darkText },
        { juce::TextButton::buttonColourId, 0x80d2d2d2 },
        { juce::TextButton::buttonOnColourId, 0xff3b3b3b },
        { juce::TextButton::textColourOffId, 0xff000000 },
        { juce::TextButton::textColourOnId, colours::darkText },
        { juce::ToggleButton::textColourId, colours::darkText },
        { juce::ToggleButton::tickColourId, colours::darkText },
        { juce::TextEditor::backgroundColourId, 0x00000000 },
        { juce::TextEditor::textColourId, colours::darkText },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0xffa1a1a1 },
        { juce::TextEditor::highlightedTextColourId, 0xff181818 },
        { juce::CaretComponent::caretColourId, 0xff535353 },
        { juce::ScrollBar::thumbColourId, 0xffa1a1a1 },
        { juce::ListBox::backgroundColourId, 0x00000000 },
        { juce::ListBox::textColourId, colours::darkText },
        { juce::Slider::thumbColourId, 0xff788593 },
        { juce::Slider::trackColourId, 0xff35495e },
        { juce::Slider::backgroundColourId, 0xff18191a },
    };

    for (const auto& [id, argb] : colourTable)
        setColour (id, juce::Colour (argb));

    setUsingNativeAlertWindows (true);
}

juce::Typeface::Ptr WendleLookAndFeel::getRegularTypeface()
{
    // A function-local static, so the font data is parsed once, on first use, and every
    // look-and-feel object then shares the same typeface.
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (ZerfalResources::OpenSansRegular_ttf,
                                                 (size_t) ZerfalResources::OpenSansRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr WendleLookAndFeel::getBoldTypeface()
{
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (ZerfalResources::OpenSansBold_ttf,
                                                 (size_t) ZerfalResources::OpenSansBold_ttfSize);
    return typeface;
}

// Used for both measuring and painting a tooltip. The two calls must wrap the text identically or
// it would not fit its box, so font, wrapping and width limit are set only here; the colour has no
// effect on the size.
juce::TextLayout WendleLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.append (text, getPopupMenuFont(), colour);

    juce::TextLayout layout;
    // Balancing evens out the line lengths within the limit of 400, so a long tip doesn't end in a
    // line with a single word.
    layout.createLayoutWithBalancedLineLengths (attributed, 400.0f);
    return layout;
}

int WendleLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& scrollBar)
{
    // The shorter side is the bar's thickness whichever way it runs, so the thumb is at least
    // twice as long as it is thick: 24 for a bar of 12 by 200.
    return 2 * juce::jmin (scrollBar.getWidth(), scrollBar.getHeight());
}

juce::Typeface::Ptr WendleLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The font's own family name is ignored: whatever it asks for becomes one of the two embedded
    // faces. The flags are compared as a whole, so bold combined with italic or underline gets the
    // regular face.
    return font.getStyleFlags() == juce::Font::bold ? getBoldTypeface() : getRegularTypeface();
}

//==============================================================================
void WendleLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                              juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();

    // The shape is one pixel smaller than the button each way, so a side of 1 or less leaves
    // nothing to draw.
    if (w - 1 <= 0 || h - 1 <= 0)
        return;

    // This scales the alpha the colour already has. The table's button colour, with alpha 0x80 or
    // 128, ends near 115 when enabled and 64 when disabled.
    auto fill = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 0.9f : 0.5f);

    if (shouldDrawButtonAsHighlighted)
        fill = fill.darker (0.15f);

    // A corner is square where the button joins a neighbour on either of its edges.
    const auto left = button.isConnectedOnLeft();
    const auto right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop();
    const auto bottom = button.isConnectedOnBottom();

    // The half-pixel inset puts the centre of the 1 pixel stroke on pixel centres, which keeps the
    // straight edges sharp: at width 80 the path runs from 0.5 to 79.5 and the stroke covers 0 to
    // 80. A button joined only on its left gets two square corners on the left and two round ones
    // on the right.
    juce::Path shape;
    shape.addRoundedRectangle (0.5f,
                               0.5f,
                               (float) (w - 1),
                               (float) (h - 1),
                               3.0f,
                               3.0f,
                               ! (left || top),
                               ! (right || top),
                               ! (left || bottom),
                               ! (right || bottom));
    g.setColour (fill);
    g.fillPath (shape);

    // Read from this object, so a text colour set on one button doesn't change its outline. The
    // outline isn't faded for a disabled button; only the fill and the text are.
    auto outline = findColour (juce::TextButton::textColourOffId);

    if (shouldDrawButtonAsDown)
        outline = outline.darker (0.2f);

    g.setColour (outline);
    g.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// The size is fixed and ignores the button height passed in; drawButtonText limits its side indent
// by this font's height.
juce::Font WendleLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return makeFont (getRegularTypeface(), 16.0f);
}

void WendleLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    // The "on" colour in both states: the buttons of this look show no toggled text.
    g.setColour (button.findColour (juce::TextButton::textColourOnId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto w = button.getWidth();
    const auto h = button.getHeight();
    // A button of 100 by 24 gets indents of 4 and 24 / 8 + 2 = 5, leaving 90 by 16 for the text.
    // Below a height of 8 the vertical indent shrinks with the button, so at 6 it is 3 and no text
    // height is left. The side indent stops growing at the font height, 16.
    const auto yIndent = juce::jmin (4, juce::roundToInt ((float) h * 0.5f));
    const auto xIndent = juce::jmin (juce::jmin (w, h) / 8 + 2, juce::roundToInt (font.getHeight()));

    g.drawText (button.getButtonText(),
                xIndent,
                yIndent,
                w - 2 * xIndent,
                h - 2 * yIndent,
                juce::Justification::centred,
                true);
}

void WendleLookAndFeel::drawToggleButton (juce::Graphics& g,
                                          juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();

    // The table makes this outline colour transparent, so the focus frame appears only where
    // another colour has been set.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, w, h);
    }

    // The box follows the height up to a limit: a height of 16 gives 12 * 1.1 = 13.2, while 24 is
    // held at 14 * 1.1 = 15.4.
    const auto tickSize = juce::jmin ((float) h * 0.75f, 14.0f) * 1.1f;

    drawTickBox (g,
                 button,
                 4.0f,
                 ((float) h - tickSize) * 0.5f,
                 tickSize,
                 tickSize,
                 button.getToggleState(),
                 button.isEnabled(),
                 shouldDrawButtonAsHighlighted,
                 shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (makeFont (getRegularTypeface(), 16.0f));

    // Must come after setColour, which would bring back full opacity. The tick mark is already
    // painted by now and keeps its strength, so only the text fades.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // With a box of 15.4 the text starts at 20, clear of the circle, which ends near 13. The
    // remaining width keeps 2 pixels free on the right.
    const auto textX = (int) tickSize + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, w - textX - 2, h, juce::Justification::centredLeft, 10);
}

void WendleLookAndFeel::drawTickBox (juce::Graphics& g,
                                     juce::Component&,
                                     float x,
                                     float y,
                                     float width,
                                     float height,
                                     bool ticked,
                                     bool,
                                     bool,
                                     bool)
{
    // The circle takes 70 percent of the box and is centred by height: a box of 15.4 gives a
    // diameter of 10.78 and an offset of 2.31.
    const auto diameter = width * 0.7f;
    const auto centringOffset = (height - diameter) / 2.0f;

    // Both colours here come from this object, while drawToggleButton asks the button for its text
    // colour, so a colour set on one button changes its text but not its mark.
    g.setColour (findColour (juce::ToggleButton::textColourId));
    g.drawEllipse (x - 2.0f, y + 0.5f + centringOffset, diameter, diameter, 1.0f);

    if (ticked)
    {
        // The dot is 6 smaller than the circle and starts 3 further right and down, so the two
        // share a centre. The limit at 0 stops a circle narrower than 6 from giving a negative
        // size.
        const auto dot = juce::jmax (diameter - 6.0f, 0.0f);
        g.setColour (findColour (juce::ToggleButton::tickColourId));
        g.fillEllipse (x + 1.0f, y + 3.5f + centringOffset, dot, dot);
    }
}

//==============================================================================
void WendleLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) width, (float) height);

    // The fill is the highlight colour made translucent; the table's menu background colour is
    // itself fully transparent and isn't used here.
    g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId).withAlpha (menuAlpha));
    g.fillRoundedRectangle (area, 2.0f);

    g.setColour (juce::Colour (menuOutline));
    // The stroke is centred on the edge of the area, so only its inner half falls inside the menu.
    g.drawRoundedRectangle (area, 2.0f, 1.0f);
}

void WendleLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                           const juce::Rectangle<int>& area,
                                           bool isSeparator,
                                           bool isActive,
                                           bool isHighlighted,
                                           bool isTicked,
                                           bool hasSubMenu,
                                           const juce::String& text,
                                           const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon,
                                           const juce::Colour* textColour)
{
    // Only the size of the area is used and everything below is placed from 0, so the graphics
    // origin must already be at the item's top left corner.
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    if (isSeparator)
    {
        // For a height of 9 the line lands on row 4, the middle one. It keeps 5 pixels free at
        // each side and vanishes when the item has no height.
        const auto top = juce::roundToInt ((float) h * 0.5f - 0.5f);
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (5, top, juce::jmax (w - 10, 0), juce::jmin (1, h - top));
        return;
    }

    // Sizes leave 1 pixel around the item, and the icon column is a square as high as the row. An
    // item of 120 by 24 gives a row of 118 by 22 and an icon column of 22.
    const auto rowWidth = juce::jmax (w - 2, 0);
    const auto rowHeight = juce::jmax (h - 2, 0);
    const auto iconColumn = juce::jmin (rowWidth, rowHeight);

    const auto font = getPopupMenuFont();
    g.setFont (font);

    // Whichever colour is set last here stays current for the tick dot, arrow, text and shortcut
    // below. A highlighted item ignores a text colour of its own, as that could be unreadable on
    // the highlight.
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId)
                         .darker (highlightDarken)
                         .withAlpha (menuAlpha));
        // In an item of 120 by 24 this bar spans 5 to 115 across and 3 to 21 down, so it is inset
        // evenly on opposite sides.
        g.fillRoundedRectangle (5.0f, 3.0f, (float) (rowWidth - 8), (float) (rowHeight - 4), 3.0f);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId));
    }

    // Placed after the highlight bar so that the bar keeps its strength and only what follows
    // fades.
    if (! isActive)
        g.setOpacity (0.3f);

    const auto iconSpan = juce::jmax (iconColumn - 2, 0);

    // An icon takes the place of the tick, so a ticked item with an icon shows no dot. The icon is
    // drawn at its own full opacity, even in an inactive item.
    if (icon != nullptr)
    {
        const juce::Rectangle<float> iconArea (9.0f,
                                               5.0f,
                                               (float) juce::jmax (iconSpan - 6, 0),
                                               (float) juce::jmax (juce::jmax (h - 4, 0) - 6, 0));
        // An icon smaller than its area keeps its size and is centred; only larger ones are
        // scaled.
        icon->drawWithin (g,
                          iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        g.fillEllipse ((float) iconSpan * 0.5f + 4.0f,
                       (float) juce::jmax (h - 4, 0) * 0.5f - 2.0f + tickDotOffsetY,
                       6.0f,
                       6.0f);
    }

    auto arrowColumn = 0;

    if (hasSubMenu)
    {
        const auto arrowHeight = 0.65f * font.getAscent();
        // The column is limited to the width the icon column leaves, so the text width worked out
        // below can't start from a negative number.
        arrowColumn = juce::jmin ((int) arrowHeight, rowWidth - iconColumn);

        // If arrowHeight were 8 in a row of 118, the arrow would start at 106 and its tip reach
        // 110.8, still within the highlight bar.
        const auto x0 = (float) (1 + rowWidth - arrowColumn - 5);
        const auto centreY = (float) (1 + rowHeight / 2);

        juce::Path arrow;
        arrow.addTriangle (x0,
                           centreY - arrowHeight / 2.0f,
                           x0,
                           centreY + arrowHeight / 2.0f,
                           x0 + 0.6f * arrowHeight,
                           centreY);
        g.fillPath (arrow);
    }

    const auto available = rowWidth - iconColumn - arrowColumn;
    // Takes 9 pixels off for margins, or all that is left when there are fewer, so the width never
    // drops below 0. In an item of 120 by 24 without a submenu, 118 - 22 = 96 leaves 87, and the
    // text runs from 30 to 117.
    const auto textWidth = available - juce::jmin (available, 9);
    const juce::Rectangle<int> textArea (1 + iconColumn + 7, 0, textWidth, rowHeight);

    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // A copy, so the item's font stays as it was. The shortcut is right-aligned in the same
        // area as the text, at three quarters of its height: 12 instead of 16.
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (menuAlpha);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, textArea.toFloat(), juce::Justification::centredRight, true);
    }
}

void WendleLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g,
                                                    const juce::Rectangle<int>& area,
                                                    const juce::String& sectionName)
{
    g.setFont (makeFont (getBoldTypeface(), menuFontHeight));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // Insets of 12 on the left and 4 on the right. The text sits at the bottom of the upper 80
    // percent, so a header 30 high leaves 6 pixels between the name and the first item.
    g.drawFittedText (sectionName,
                      area.getX() + 12,
                      area.getY(),
                      area.getWidth() - 16,
                      (int) ((float) area.getHeight() * 0.8f),
                      juce::Justification::bottomLeft,
                      1);
}

// layoutTooltipText uses this font too, so a change here also resizes tooltips.
juce::Font WendleLookAndFeel::getPopupMenuFont()
{
    return makeFont (getRegularTypeface(), menuFontHeight).withExtraKerningFactor (extraKerning);
}

// Draws nothing, so a menu too long for its space scrolls without showing arrows.
void WendleLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics&, int, int, bool)
{
}

int WendleLookAndFeel::getDefaultMenuBarHeight()
{
    return 24;
}

// The target's parent comes first, even when the options name a parent of their own. The menu
// becomes a child of that component and so can't reach outside it.
juce::Component* WendleLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Inside the plug-in window rather than as a desktop window: some hosts
    // put plug-in windows above every other window of the process.
    if (auto* target = options.getTargetComponent())
        if (auto* parent = target->getParentComponent())
            return parent;

    // Reached when there is no target or the target has no parent. If this is null as well, the
    // menu opens as a desktop window.
    return options.getParentComponent();
}

int WendleLookAndFeel::getPopupMenuBorderSize()
{
    return 2;
}

//==============================================================================
void WendleLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font WendleLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeFont (getRegularTypeface(), 14.0f).withExtraKerningFactor (extraKerning);
}

// The label takes the whole width because drawComboBox paints no arrow that the text would have to
// avoid.
void WendleLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    label.repaint();
}

// Naming the box as target is what lets getParentComponentForMenuOptions find the component to
// open in. Items are as high as the label, so a box of 26 gives items of 24 after
// positionComboBoxText, and a single column makes long lists scroll rather than spread sideways.
juce::PopupMenu::Options WendleLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight());
}

//==============================================================================
juce::Font WendleLookAndFeel::getLabelFont (juce::Label& label)
{
    // The component name selects the font, so renaming a label can change how it looks.
    // "pluginName" gets a fixed bold font whatever the label asks for, and "ignoreFont" keeps the
    // label's own font untouched.
    const auto& name = label.getName();

    if (name == "pluginName")
        return makeFont (getBoldTypeface(), 27.0f).withExtraKerningFactor (extraKerning);

    const auto own = label.getFont();

    if (name == "ignoreFont")
        return own;

    // Only the size and the choice of bold carry over; kerning set on the label's font is lost.
    // The size is passed on in points because two typefaces with the same JUCE height can differ
    // in point size, and so in how large their letters look.
    return juce::Font (getTypefaceForFont (own)).withPointHeight (own.getHeightInPoints());
}

juce::Font WendleLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    // Unlike the other fonts made here, this one names no typeface and leaves the choice to JUCE's
    // default.
    return juce::Font (14.0f).withExtraKerningFactor (extraKerning);
}

//==============================================================================
void WendleLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const juce::Colour grey (resizerGrey);
    // The drawing is parsed again at each paint, so the colour always fits the current mouse
    // state: full grey under the mouse or while dragging, 30 percent otherwise.
    auto glyph = createRecolouredIcon (ZerfalResources::CornerResizer_svg,
                                       ZerfalResources::CornerResizer_svgSize,
                                       isMouseOver || isMouseDragging ? grey : grey.withAlpha (0.3f));

    if (glyph == nullptr)
        return;

    // Leaves 2 pixels free on every side, so a corner of 16 by 16 gets a glyph of 12 by 12,
    // stretched without regard to its proportions. With a side of 4 or less there is no room to
    // fit into, and the glyph is drawn at its own size.
    if (w - 4 > 0 && h - 4 > 0)
        glyph->setTransformToFit ({ 2.0f, 2.0f, (float) (w - 4), (float) (h - 4) },
                                  juce::RectanglePlacement::stretchToFit);

    glyph->draw (g, 1.0f);
}

void WendleLookAndFeel::drawResizableFrame (juce::Graphics&, int, int, const juce::BorderSize<int>&)
{
}

//==============================================================================
juce::Rectangle<int> WendleLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                          juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // The colour is only a filler, as nothing is painted here. A text of 100 by 20 gives a tooltip
    // of 118 by 29.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    const auto w = (int) (layout.getWidth() + 18.0f);
    const auto h = (int) (layout.getHeight() + 9.0f);

    // The tip opens towards the middle of the parent, away from the nearer edge. In a parent 800
    // wide starting at 0, with a tip 118 wide, a mouse at 600 puts it at 470 and a mouse at 200
    // puts it at 224.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;

    // Moves a tip that still sticks out back inside, and shrinks one larger than the parent.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void WendleLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (0.5f,
                            0.5f,
                            (float) juce::jmax (width - 1, 0),
                            (float) juce::jmax (height - 1, 0),
                            3.0f,
                            1.0f);

    // The layout is centred in the whole tooltip, which splits the extra 18 and 9 from
    // getTooltipBounds evenly: about 9 at each side and 4.5 above and below.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { (float) width, (float) height });
}
} // namespace wendle
