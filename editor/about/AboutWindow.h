#pragma once

#include "editor/components/WendleSphere.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The product's about box: a light rounded panel centred over the dimmed
    plug-in window with the logo, the name, the version and a few credits.
    It fades in on show() and closes on the first click anywhere but the logo;
    clicks on the logo drive a speech balloon. The window owns one as a hidden
    child covering it, so while it shows no click reaches the controls below. */
class AboutWindow : public juce::Component
{
public:
    AboutWindow();
    ~AboutWindow() override;

    /** Lays the content out again and fades the box in, with the counters reset
        and the balloon hidden. */
    void show();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Places and fills the content for the current panel position; resets the
        balloon's text without showing or hiding it. */
    void layoutContent();

    std::unique_ptr<juce::Drawable> logo;
    juce::Label nameLabel;
    juce::Label versionLabel;
    std::array<juce::Label, 3> headingLabels;
    std::array<juce::Label, 3> textLabels;
    juce::Label rightsLabel;
    wendle::WendleSphere balloon { 0.99f };
    juce::ComponentAnimator animator;

    int panelWidth = 240;
    int panelHeight = 322;
    int panelX = 1;
    int panelY = 1;
    int closeClicks = 0;
    int closeClicksNeeded = 1;
    /** Clicks on the logo band since the last show(). */
    int logoClicks = 0;

    static constexpr int fadeMilliseconds = 35;
    static constexpr int balloonFadeMilliseconds = 300;
    /** The logo band, relative to the panel's top. */
    static constexpr int logoTop = 11;
    static constexpr int logoHeight = 48;

private:
    bool isInLogoBand (juce::Point<int> position) const noexcept;
    void countLogoClick();
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
