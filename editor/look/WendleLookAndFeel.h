#pragma once

#include "editor/design/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
namespace colours
{
    // Menus, tooltips and balloons are light grey with dark text.
    constexpr juce::uint32 lightGrey = design::palette::lightGrey;
    constexpr juce::uint32 darkText = design::palette::darkText;
} // namespace colours

/** The look-and-feel of every editor component: a fixed light-grey colour
        table over JUCE's dark scheme, the embedded Open Sans typefaces, menus
        that open inside the plug-in window, and the few control drawings of its
        own. The processor owns one; it is never made the process default, so a
        font built from a height alone keeps JUCE's default typeface. */
class WendleLookAndFeel : public juce::LookAndFeel_V4
{
public:
    WendleLookAndFeel();
    ~WendleLookAndFeel() override = default;

    /** The embedded typefaces, created once per process on first use and
            shared by every instance. */
    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getBoldTypeface();

    /** The tooltip text, centred and wrapped to balanced lines at most 400 px wide. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    int getMinimumScrollbarThumbSize (juce::ScrollBar& scrollBar) override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g,
                               juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g,
                         juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g,
                           juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics& g,
                      juce::Component& component,
                      float x,
                      float y,
                      float width,
                      float height,
                      bool ticked,
                      bool isEnabled,
                      bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g,
                                     const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    int getDefaultMenuBarHeight() override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override;
    int getPopupMenuBorderSize() override;

    void drawComboBox (juce::Graphics& g,
                       int width,
                       int height,
                       bool isButtonDown,
                       int buttonX,
                       int buttonY,
                       int buttonW,
                       int buttonH,
                       juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getSliderPopupFont (juce::Slider& slider) override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText,
                                           juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    /** Darkening of the highlighted menu item. */
    const float highlightDarken = 0.06f;
    /** Alpha of the menu background and item highlight; also the horizontal
            scale of shortcut texts. */
    const float menuAlpha = 1.0f;
    /** Vertical offset in pixels of the dot of a ticked menu item. */
    const float tickDotOffsetY = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleLookAndFeel)
};
} // namespace wendle
