/*
 * Draws a dimmed backdrop with a centred panel and sorts each click into one of three actions:
 * count it on the logo, dismiss the balloon, or close the box. show() runs the layout first, then
 * starts the fade and zeroes the counters, so every opening begins from the same state. The layout
 * works from panelX and panelY, which resized() sets, and painting and hit testing read the same
 * two values. The balloon is a child with its own animator, driven only by the logo click count.
 */
#include "editor/about/AboutWindow.h"

#include "ZerfalResources.h"
#include "editor/images/EmbeddedArt.h"
#include "editor/look/WendleLookAndFeel.h"
#include "plugin/PluginIdentity.h"

namespace
{
constexpr float cornerSize = 7.0f;
constexpr juce::uint8 dimmingAlpha = 0x80;

// Heading and text of each credit pair.
const std::array<std::pair<const char*, const char*>, 3> credits { {
    { "Created by", "Veltrasond Audio" },
    { "Engine", "C++ on JUCE" },
    { "UI", "Scalable 50%-200%" },
} };

// The balloon's remark and the texts the later logo clicks give it.
constexpr auto curiousRemark = "Curious, aren't you? Hmm...";

struct BalloonText
{
    int logoClicks;
    const char* text;
};

// Matched by equality, so a text stays until the next listed count: clicks 6 and 7 both leave the
// text of entry 6.
const BalloonText laterBalloonTexts[] = {
    { 6, "Don't look now...\nsomeone is behind you!" },
    { 8, "Purple Pancakes!" },
    { 10, "And what do you think\nhappens after 42 clicks?" },
    { 38, "The answer is coming..." },
    { 42, "42" },
};

constexpr int balloonShowsAtClick = 4;

juce::String getVersionLine()
{
    return juce::String ("Version ") + PluginIdentity::versionString + " (Linux VST3)";
}

// Safe to repeat on every layout, since adding a label that is already a child does not add it
// twice. Labels let clicks through, so a press on the text arrives at the box itself and closes
// it.
void placeLabel (juce::Component& owner, juce::Label& label, juce::Rectangle<int> bounds, const juce::Font& font, const juce::String& text)
{
    label.setBounds (bounds);
    label.setFont (font);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    owner.addAndMakeVisible (label);
}
} // namespace

AboutWindow::AboutWindow()
{
    setAlwaysOnTop (true);
}

AboutWindow::~AboutWindow()
{
    balloon.removeMouseListener (this);
}

void AboutWindow::show()
{
    // Lays out even when the size is unchanged: this picks up the current text colour for the logo
    // and puts the first remark back in the balloon.
    resized();
    animator.fadeIn (this, fadeMilliseconds);

    closeClicksNeeded = 1;
    logoClicks = 0;
    closeClicks = 0;

    // Every opening starts without the balloon. A fade-in that has not drawn
    // its first step still has alpha 0, which dismiss leaves alone.
    balloon.dismiss();

    // Reached when dismiss returned early at alpha 0 although the balloon was already visible. The
    // pending fade must be cancelled too, or it would go on working on a balloon that should be
    // hidden.
    if (balloon.isVisible())
    {
        balloon.animator.cancelAnimation (&balloon, false);
        balloon.setVisible (false);
    }
}

void AboutWindow::resized()
{
    // In a box 480 wide the 240 panel starts at x = 120. Vertically it sits 2 px below the exact
    // centre.
    panelX = (getWidth() - panelWidth) / 2;
    panelY = (getHeight() - panelHeight) / 2 + 2;
    layoutContent();
}

void AboutWindow::layoutContent()
{
    const auto x = panelX;
    const auto y = panelY;
    const auto width = panelWidth;

    // A fresh drawing each time, in the current text colour.
    logo = createRecolouredIcon (ZerfalResources::Logo_svg, ZerfalResources::Logo_svgSize, findColour (juce::Label::textColourId));

    // Assigning the new drawing has already deleted the old one, which left this component as it
    // was destroyed. A null result just leaves the logo out.
    if (logo != nullptr)
    {
        logo->setTransformToFit (juce::Rectangle<int> (x, y + logoTop, width, logoHeight).toFloat(), juce::RectanglePlacement::centred);
        addAndMakeVisible (*logo);
    }

    const juce::Font nameFont (16.0f, juce::Font::bold);
    const juce::Font versionFont (12.0f, juce::Font::plain);
    const juce::Font headingFont (14.0f, juce::Font::bold);
    const juce::Font textFont (14.0f, juce::Font::plain);

    placeLabel (*this, nameLabel, { x, y + 73, width, 20 }, nameFont, PluginIdentity::productName);
    placeLabel (*this, versionLabel, { x, y + 93, width, 20 }, versionFont, getVersionLine());

    constexpr int pairSpacing = 45;

    // With a spacing of 45 the headings sit at 125, 170 and 215 below the panel's top, and their
    // texts 16 px lower at 141, 186 and 231. The label arrays need as many entries as credits.
    for (size_t i = 0; i < credits.size(); ++i)
    {
        const auto offset = (int) i * pairSpacing;
        placeLabel (*this, headingLabels[i], { x, y + 125 + offset, width, 22 }, headingFont, credits[i].first);
        placeLabel (*this, textLabels[i], { x, y + 141 + offset, width, 22 }, textFont, credits[i].second);
    }

    // Hangs from the last credit text, so it has to come after the loop: 231 + 37 puts it at 268,
    // and its 42 px end at 310, inside the 322 px panel.
    placeLabel (*this,
                rightsLabel,
                { x, textLabels.back().getY() + 37, width, 42 },
                textFont,
                juce::String (juce::CharPointer_UTF8 ("\xc2\xa9")) + " 2026 by Veltrasond. All rights reserved.");

    // Spans 77 to 117 below the panel's top, over the name and version labels; the balloon is
    // always on top, so it covers them while visible. It also stays clear of the logo band, which
    // ends at 59.
    balloon.setBounds (x + 15, y + 77, width - 30, 40);
    addChildComponent (balloon);

    // The font is a plain member, so changing it does not trigger a redraw by itself.
    if (balloon.font != textFont)
    {
        balloon.font = textFont;
        balloon.repaint();
    }

    balloon.setText (curiousRemark);

    // Clicks on the balloon reach mouseDown too; adding twice has no effect.
    balloon.addMouseListener (this, true);
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (wendle::colours::darkText).withAlpha (dimmingAlpha));

    // Inset by 1 px on each side, which leaves room for the outline's stroke inside the panel's
    // nominal 240 x 322 area.
    const juce::Rectangle<float> panel ((float) panelX + 1.0f, (float) panelY + 1.0f, (float) panelWidth - 2.0f, (float) panelHeight - 2.0f);
    auto& windowLook = getLookAndFeel();

    g.setColour (windowLook.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (panel, cornerSize);
    g.setColour (windowLook.findColour (juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle (panel, cornerSize, 1.0f);
}

// Takes the panel's full width, not just the drawn logo, with both edges included: y from 11 to 59
// below the panel's top.
bool AboutWindow::isInLogoBand (juce::Point<int> position) const noexcept
{
    return position.x >= panelX && position.x <= panelX + panelWidth
           && position.y >= panelY + logoTop && position.y <= panelY + logoTop + logoHeight;
}

void AboutWindow::mouseDown (const juce::MouseEvent& event)
{
    // Events forwarded from the balloon carry the balloon's coordinates, so they are converted
    // before the comparison with panel positions.
    const auto position = event.getEventRelativeTo (this).getPosition();

    if (isInLogoBand (position))
        countLogoClick();
    else if (event.originalComponent == &balloon)
        balloon.dismiss();
    else
        close();
}

// The count goes on after the balloon is dismissed, but no later click brings it back; only show()
// restarts the count so that a fourth click can occur again.
void AboutWindow::countLogoClick()
{
    ++logoClicks;

    // Only the fourth click shows the balloon; the later ones only change its text.
    if (logoClicks == balloonShowsAtClick)
        balloon.animator.fadeIn (&balloon, balloonFadeMilliseconds);

    for (const auto& later : laterBalloonTexts)
        if (logoClicks == later.logoClicks)
            balloon.setText (juce::CharPointer_UTF8 (later.text));
}

void AboutWindow::close()
{
    ++closeClicks;

    // The alpha test ignores a click that arrives before the fade-in has drawn its first step.
    // Such a click is still counted, so the next one closes the box.
    if (closeClicks < closeClicksNeeded || getAlpha() <= 0.0f)
        return;

    // The fade plays on a proxy image; the box itself is gone at once.
    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeMilliseconds, true, 1.0, 1.0);

    setVisible (false);
}
