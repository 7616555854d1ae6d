// The about box on an editor built in this process, opened through the
// options menu's item: layout, painting, the fade and the click rule, with
// clicks delivered through the editor's window peer.

#include "editor/design/PanelLayout.h"
#include "tests/editor/ControlsTestSupport.h"
#include "tests/editor/EditorSession.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/ScreenCapture.h"

#include <gtest/gtest.h>

namespace
{
// Upper limit for waiting on a condition, not a fixed delay.
constexpr int generousMilliseconds = 10000;

using test::EditorSession;

void openThroughTheMenu (ZerfalSpheresPluginWindow& window)
{
    // The menu is built first because the loop searches its items. Calling an item's action stands
    // in for choosing it, without showing a popup. If no item has this text, nothing opens and the
    // helper reports nothing.
    window.buildOptionsMenu();

    for (auto* item : test::getMenuItems (window.optionsMenu))
        if (item->text == "About")
            item->action();
}

/** The editor on the desktop with the about box open and faded in. */
struct OpenAbout
{
    // Returns once the box is fully opaque, so a test's own clicks are the first the box receives.
    OpenAbout()
        : mouse (*session.editor)
    {
        openThroughTheMenu (window());
        fadeIn();
    }

    ZerfalSpheresPluginWindow& window() const { return session.window(); }
    AboutWindow& about() const { return session.window().aboutWindow; }

    void fadeIn() const
    {
        // Messages have to be pumped for the fade to advance. A timeout is recorded as a failure,
        // but the test goes on.
        EXPECT_TRUE (test::pumpMessagesUntil ([this]
                                              { return about().getAlpha() == 1.0f; },
                                              generousMilliseconds));
    }

    // Must stay declared before mouse, which is built from session.editor. Destruction runs in
    // reverse, so the session also outlives the mouse.
    EditorSession session;
    test::DesktopMouse mouse;
};
} // namespace

TEST (AboutWindow, LaysOutThePanelOverTheWholeWindow)
{
    OpenAbout open;
    auto& about = open.about();

    EXPECT_EQ (about.getParentComponent(), &open.window());
    // The box spans the window and not just the panel, so it also receives clicks beside the
    // panel.
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 480, 460));
    EXPECT_TRUE (about.isAlwaysOnTop());
    EXPECT_EQ (about.panelX, 120);
    EXPECT_EQ (about.panelY, 71);
    // The panel is 240 wide and 322 high, and centred across the 480-pixel window.
    EXPECT_EQ (about.panelX + about.panelWidth, 360);
    EXPECT_EQ (about.panelY + about.panelHeight, 393);

    struct Case
    {
        const char* name;
        juce::Label* label;
        juce::Rectangle<int> bounds;
        bool bold;
        float height;
        int length; // -1: exact text given
        const char* text;
    };

    // Headings are 45 pixels apart and each text starts 16 pixels below its heading. The labels
    // are 22 high, so each pair overlaps by 6 pixels. Rows with a null text are checked by length
    // alone.
    const Case cases[] = {
        { "name", &about.nameLabel, { 120, 144, 240, 20 }, true, 16.0f, -1, "Zerfal Spheres" },
        { "heading 1", &about.headingLabels[0], { 120, 196, 240, 22 }, true, 14.0f, 10, nullptr },
        { "text 1", &about.textLabels[0], { 120, 212, 240, 22 }, false, 14.0f, 16, nullptr },
        { "heading 2", &about.headingLabels[1], { 120, 241, 240, 22 }, true, 14.0f, 6, nullptr },
        { "text 2", &about.textLabels[1], { 120, 257, 240, 22 }, false, 14.0f, 11, nullptr },
        { "heading 3", &about.headingLabels[2], { 120, 286, 240, 22 }, true, 14.0f, 2, nullptr },
        { "text 3", &about.textLabels[2], { 120, 302, 240, 22 }, false, 14.0f, 17, nullptr },
        { "rights", &about.rightsLabel, { 120, 339, 240, 42 }, false, 14.0f, 42, nullptr },
        { "version", &about.versionLabel, { 120, 164, 240, 20 }, false, 12.0f, 8 + 5 + 8 + 4 + 1, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.label->getBounds(), c.bounds);
        EXPECT_EQ (c.label->getParentComponent(), &about);
        EXPECT_TRUE (c.label->isVisible());
        bool clicks = true, childClicks = true;
        c.label->getInterceptsMouseClicks (clicks, childClicks);
        // Labels let clicks through to the box, which is why a click on text closes it like one on
        // bare panel.
        EXPECT_FALSE (clicks);
        EXPECT_EQ (c.label->getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_EQ (c.label->getFont().isBold(), c.bold);
        EXPECT_EQ (c.label->getFont().getHeight(), c.height);

        if (c.text != nullptr)
            EXPECT_EQ (c.label->getText(), c.text);
        else
            EXPECT_EQ (c.label->getText().length(), c.length) << c.label->getText();
    }

    // The first 8 characters come before the version number, and the closing bracket is the final
    // 1 in the length sum above. A new version has to be entered here, and in that sum too if its
    // length changes.
    EXPECT_TRUE (about.versionLabel.getText().substring (8).startsWith ("1.1.1")) << about.versionLabel.getText();
    EXPECT_TRUE (about.versionLabel.getText().endsWith (")"));
    EXPECT_TRUE (about.rightsLabel.getText().startsWithChar (0xa9));

    ASSERT_NE (about.logo, nullptr);
    EXPECT_EQ (about.logo->getParentComponent(), &about);
    // Drawable bounds are in the logo's own coordinates, so the transform is applied to get its
    // place in the box.
    const auto logoBounds = about.logo->getDrawableBounds().transformedBy (about.logo->getTransform());
    EXPECT_NEAR (logoBounds.getCentreX(), 240.0f, 0.5f);
    // The logo starts 11 pixels below the panel's top, and half its height of 48 puts the centre
    // at 106. It therefore spans y 82 to 130, the band the click tests use.
    EXPECT_NEAR (logoBounds.getCentreY(), 71.0f + 11.0f + 24.0f, 0.5f);
    EXPECT_NEAR (logoBounds.getHeight(), 48.0f, 0.5f);

    EXPECT_EQ (about.balloon.getParentComponent(), &about);
    // Centred on x 240 like the logo, and starting at 148, below the logo's band, so a shown
    // balloon does not cover the spot being clicked.
    EXPECT_EQ (about.balloon.getBounds(), juce::Rectangle<int> (135, 148, 210, 40));
    EXPECT_FALSE (about.balloon.isVisible());
    EXPECT_EQ (about.balloon.text.length(), 27);
    EXPECT_EQ (about.balloon.font, juce::Font (14.0f));
}

TEST (AboutWindow, PaintsADimmedWindowAndALightRoundedPanel)
{
    OpenAbout open;
    const auto image = test::renderComponent (open.about());

    const juce::Colour dimmed (0x80202020);
    // The panel colour is slightly see-through itself, so the expected pixel is that colour laid
    // over the dimming: about 249 alpha and 205 red.
    const auto panel = dimmed.overlaidWith (juce::Colour (0xf2d2d2d2));

    struct Case
    {
        juce::Point<int> position;
        juce::Colour colour;
    };

    // The dimmed points near the panel lie just past its edges at x 120 and 360 and y 71 and 393,
    // so a panel drawn too large would show.
    const Case cases[] = {
        { { 10, 10 }, dimmed }, // around the panel: the window dimmed
        { { 119, 230 }, dimmed },
        { { 361, 230 }, dimmed },
        { { 240, 70 }, dimmed },
        { { 240, 394 }, dimmed },
        { { 125, 230 }, panel }, // inside, away from the text
        { { 350, 380 }, panel },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString());
        const auto pixel = image.getPixelAt (c.position.x, c.position.y);
        // The colours are greys, so red stands for all three channels. The tolerances leave room
        // for rounding in the blend.
        EXPECT_NEAR (pixel.getAlpha(), c.colour.getAlpha(), 2);
        EXPECT_NEAR (pixel.getRed(), c.colour.getRed(), 3);
    }

    // The outline is darker than the fill on the panel's left edge.
    EXPECT_LT (image.getPixelAt (121, 230).getRed(), image.getPixelAt (125, 230).getRed());
}

TEST (AboutWindow, FadesInOverAShortTime)
{
    // A bare session, because OpenAbout would wait until the fade was over.
    EditorSession session;
    auto& about = session.window().aboutWindow;
    EXPECT_FALSE (about.isVisible());

    test::DesktopMouse mouse (*session.editor);
    const auto started = juce::Time::getMillisecondCounter();
    openThroughTheMenu (session.window());

    EXPECT_TRUE (about.isVisible());
    // Checked before any messages are pumped, while the fade cannot have finished.
    EXPECT_LT (about.getAlpha(), 1.0f);
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return about.getAlpha() == 1.0f; },
                                          generousMilliseconds));
    // The wait above allows ten seconds, but the fade itself has to finish within one.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1000u);
}

TEST (AboutWindow, ClickRule)
{
    OpenAbout open;
    auto& about = open.about();
    auto& balloon = about.balloon;
    // Kept before any click, since later logo clicks replace the balloon's text.
    const auto remark = balloon.text;

    // Band edges: x 120 .. 360 and y 82 .. 130, all inclusive.
    const juce::Point<int> logo (240, 100);

    // Clicks add up from row to row: each row gives the state after its own clicks on top of all
    // the earlier ones.
    struct Step
    {
        juce::Point<int> position;
        int clicks;
        bool aboutOpen;
        int logoClicks;
        bool balloonShown;
        int textChangesAt; // the logo click count whose text the balloon holds; 0: the remark
    };

    // The text changes at 6, 8, 10, 38 and 42. The rows between check that it holds, such as the
    // 27 clicks from 10 to 37 that must leave the text of 10 in place.
    const Step steps[] = {
        { { 240, 82 }, 1, true, 1, false, 0 }, // the band's top edge
        { { 120, 130 }, 1, true, 2, false, 0 }, // its bottom-left corner
        { { 360, 100 }, 1, true, 3, false, 0 }, // its right edge
        { logo, 1, true, 4, true, 0 }, // the fourth shows the remark
        { logo, 1, true, 5, true, 0 },
        { logo, 1, true, 6, true, 6 },
        { logo, 1, true, 7, true, 6 },
        { logo, 1, true, 8, true, 8 },
        { logo, 2, true, 10, true, 10 },
        { logo, 27, true, 37, true, 10 },
        { logo, 1, true, 38, true, 38 },
        { logo, 3, true, 41, true, 38 },
        { logo, 1, true, 42, true, 42 },
        { logo, 5, true, 47, true, 42 }, // nothing after 42
    };

    std::map<int, juce::String> textsAt { { 0, remark } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.position.toString() + " x" + juce::String (step.clicks) + " -> " + juce::String (step.logoClicks));

        for (int i = 0; i < step.clicks; ++i)
            open.mouse.click (step.position);

        test::pumpMessages (20);

        EXPECT_EQ (about.isVisible(), step.aboutOpen);
        EXPECT_EQ (about.logoClicks, step.logoClicks);
        EXPECT_EQ (balloon.isVisible(), step.balloonShown);

        // A text is stored the first time its click count comes up. Later rows with the same count
        // then check that the balloon still holds it.
        if (! textsAt.count (step.textChangesAt))
            textsAt[step.textChangesAt] = balloon.text;

        EXPECT_EQ (balloon.text, textsAt[step.textChangesAt]);
    }

    // Five different texts after the remark, the last the number alone.
    EXPECT_EQ (textsAt.size(), 6u);
    EXPECT_EQ (textsAt[42], "42");
    EXPECT_EQ (remark.length(), 27);

    for (const auto at : { 6, 10 })
        EXPECT_EQ (juce::StringArray::fromLines (textsAt[at]).size(), 2) << "two lines: " << textsAt[at];

    EXPECT_EQ (juce::StringArray::fromTokens (textsAt[8].trim(), " ", "").size(), 2) << "two words: " << textsAt[8];

    test::pumpMessages (400);
    const auto shot = open.session.editor->createComponentSnapshot (open.session.editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (test::writeArtefactPng (shot, "about-window-balloon.png").existsAsFile());

    // A click on the balloon dismisses it and leaves the box open; logo
    // clicks then change nothing shown.
    open.mouse.click (balloon.getBounds().getCentre());
    test::pumpMessages (20);
    EXPECT_TRUE (about.isVisible());
    EXPECT_FALSE (balloon.isVisible());
    open.mouse.click (logo);
    EXPECT_FALSE (balloon.isVisible());
    // The 47 clicks from the table plus this one. The click on the balloon is not counted, while a
    // logo click still counts after the balloon is dismissed.
    EXPECT_EQ (about.logoClicks, 48);

    // Just below the band: closed.
    open.mouse.click ({ 240, 131 });
    EXPECT_FALSE (about.isVisible());
}

TEST (AboutWindow, EveryClickOutsideTheLogoClosesIt)
{
    OpenAbout open;
    auto& about = open.about();

    // The band's inclusive edges are tested from one pixel outside: y 81 and 131 against 82 to
    // 130, and x 119 and 361 against 120 to 360.
    const juce::Point<int> positions[] = {
        { 240, 131 }, // panelY + 60
        { 240, 81 }, // above the band, on the panel
        { 119, 100 }, // left of the band, on the dimmed window
        { 361, 100 },
        { 240, 212 }, // on a text label
        { 240, 360 }, // on the rights line
        { 10, 440 }, // the dimmed window's corner
    };

    for (const auto& position : positions)
    {
        SCOPED_TRACE (position.toString());
        // Each click closes the box, so it is opened again for every position. Opening has to set
        // closeClicks back to 0, or the count of 1 below would fail from the second position on.
        openThroughTheMenu (open.window());
        open.fadeIn();
        EXPECT_EQ (about.closeClicks, 0);

        open.mouse.click (position);
        EXPECT_FALSE (about.isVisible());
        EXPECT_EQ (about.closeClicks, 1);
    }
}

TEST (AboutWindow, ReopeningStartsOver)
{
    OpenAbout open;
    auto& about = open.about();

    // Six clicks show the balloon and also replace the remark, so reopening has a count, a visible
    // balloon and a changed text to reset.
    for (int i = 0; i < 6; ++i)
        open.mouse.click ({ 240, 100 });

    ASSERT_TRUE (about.balloon.isVisible());
    open.mouse.click ({ 10, 10 });
    ASSERT_FALSE (about.isVisible());

    openThroughTheMenu (open.window());
    open.fadeIn();
    EXPECT_EQ (about.logoClicks, 0);
    EXPECT_EQ (about.closeClicks, 0);
    // A single click outside the logo is enough to close the box.
    EXPECT_EQ (about.closeClicksNeeded, 1);
    EXPECT_FALSE (about.balloon.isVisible());
    EXPECT_EQ (about.balloon.text.length(), 27) << "the remark again";

    for (int i = 0; i < 3; ++i)
        open.mouse.click ({ 240, 100 });

    EXPECT_FALSE (about.balloon.isVisible()) << "four new logo clicks are needed";
    open.mouse.click ({ 240, 100 });
    EXPECT_TRUE (about.balloon.isVisible());
}

TEST (AboutWindow, AClickOverAControlClosesTheBoxWithoutReachingIt)
{
    namespace layout = design::layout;

    // An image adjustment rebuilds the panel and adds its labels anew; the box
    // must still cover them.
    for (const auto afterImageRebuild : { false, true })
    {
        SCOPED_TRACE (afterImageRebuild ? "after an image adjustment" : "as first built");
        // Each pass gets a fresh editor, so recorded gestures and a switched bypass do not carry
        // over.
        OpenAbout open;
        auto& window = open.window();
        auto& processor = *open.session.processor;
        // Records parameter gestures as a host receives them. A press that reaches a knob shows up
        // as a "begin" for that knob's parameter.
        test::GestureRecorder host;
        processor.addListener (&host);

        if (afterImageRebuild)
        {
            processor.brightness = 0.05f;
            window.applyImageSettings();
            // Clicks start only after the loading overlay has gone, so it cannot be what stops
            // them from reaching a control.
            ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                                  { return ! window.loadingOverlay.isVisible(); },
                                                  generousMilliseconds));
        }

        struct Case
        {
            const char* name;
            juce::Point<int> position;
            std::function<bool()> reached; // null: nothing beneath reacts to a click
        };

        const auto cutoffIndex = processor.filterCutoff->getParameterIndex();
        // The bypass check expects the parameter to start at 0.5 or above and to drop below when
        // the switch is clicked.
        const Case cases[] = {
            { "the CUTOFF knob", layout::knobs[layout::cutoffKnob].bounds.getCentre(), [&]
              { return host.eventsOf (cutoffIndex).contains ("begin"); } },
            { "the Bypass switch", window.bypassButton.getBounds().getCentre(), [&]
              { return processor.bypass->getValue() < 0.5f; } },
            { "the filter OUT label on the panel", layout::knobs[layout::filterOutputKnob].captionBounds.getCentre(), nullptr },
            { "the filter IN label at the panel's edge", layout::knobs[layout::filterInputKnob].captionBounds.getCentre(), nullptr },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // Needed from the second case on, because the click in the case before has closed the
            // box.
            openThroughTheMenu (window);
            open.fadeIn();

            open.mouse.click (c.position);
            test::pumpMessages (100);
            EXPECT_FALSE (open.about().isVisible());

            // Nothing under these positions reacts to a click, so the box closing is the whole
            // check.
            if (c.reached == nullptr)
                continue;

            EXPECT_FALSE (c.reached());

            // With the box gone the same click reaches the control.
            open.mouse.click (c.position);
            test::pumpMessages (100);
            // This also confirms the position. Without it, a point that misses the control would
            // pass the check above for the wrong reason.
            EXPECT_TRUE (c.reached());
        }

        // The recorder is destroyed before the session that owns the processor, so it has to be
        // unregistered first.
        processor.removeListener (&host);
    }
}

TEST (AboutWindow, Screenshot)
{
    OpenAbout open;
    test::pumpMessages (100);

    const auto shot = open.session.editor->createComponentSnapshot (open.session.editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (test::writeArtefactPng (shot, "about-window.png").existsAsFile());
    // Counts colours in the panel's area only. Smoothed letter edges blend into many shades, while
    // a panel without text would show few.
    EXPECT_GT (test::countDistinctColours (shot.getClippedImage ({ 120, 71, 240, 322 })), 20) << "the text is drawn";
}
