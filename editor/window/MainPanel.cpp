// The main panel: the sphere strip, the FILTERS and DELAYS sections with their
// knobs and switches, the column with Spheres, Mix and Send, and the labels.
// Every step is safe to run again after an image settings change: controls
// are re-added in place, listeners are not doubled and the labels are made anew.

#include "editor/design/Palette.h"
#include "editor/images/SharedData.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"

namespace
{
namespace layout = design::layout;
namespace palette = design::palette;

constexpr int filmstripFrames = 129;
constexpr int sphereCountFrames = 10;
constexpr int lockIconOffset = 2;
constexpr int lockIconSize = 13;
constexpr int popupDistance = 10;
constexpr int noPopupArrow = -1;
constexpr int popupBelow = 2;
constexpr float displayOpacity = 0.94f;
constexpr int editBalloonWidth = 70;
// The balloons open with their top edge 31 px above the knob's top edge.
constexpr float balloonRiseAboveKnobBottom = 36.0f;
constexpr int relayoutAfterBuildMilliseconds = 1000;
constexpr float sphereStripAlpha = 0.25f;

// One look shared by a whole group of labels; takesClicks covers the label and its children alike.
struct LabelStyle
{
    float height;
    bool bold;
    float horizontalScale;
    juce::uint32 colour;
    bool takesClicks;
};

// Only this style catches the mouse. The other two let clicks fall through to whatever lies
// beneath the text.
constexpr LabelStyle smallLabelStyle { 11.5f, false, 0.97f, palette::headerText, true };
constexpr LabelStyle captionStyle { 13.5f, false, 0.95f, palette::lightGrey, false };
constexpr LabelStyle sectionHeaderStyle { 15.0f, true, 1.1f, palette::headerText, false };

// Gives the labels their parent as well as their look: addLabels() creates them unattached, and
// they join the window here, in front of the ordinary children already added.
void styleLabels (juce::Component& window, juce::OwnedArray<WendleLabel>& labels, const LabelStyle& style)
{
    for (auto* label : labels)
    {
        window.addAndMakeVisible (label);
        label->setJustificationType (juce::Justification::centred);
        label->setFont (juce::Font (style.height, style.bold ? juce::Font::bold : juce::Font::plain).withHorizontalScale (style.horizontalScale));
        label->setColour (juce::Label::textColourId, juce::Colour (style.colour));
        label->setInterceptsMouseClicks (style.takesClicks, style.takesClicks);
    }
}
} // namespace

// Maps a layout index to the member knob. The order of this table has to match layout::knobs entry
// for entry, because addKnob() uses the same index for both; swapping two names here would give a
// knob another one's image, position and parameter. The index is not checked, so it must stay
// below layout::knobCount.
wendle::WendleKnob& ZerfalSpheresPluginWindow::knobAt (size_t layoutIndex)
{
    wendle::WendleKnob* const panelOrder[layout::knobCount] = {
        &cutoffKnob, &cutoffSpreadKnob, &resonanceKnob, &resonanceSpreadKnob, &filterInputKnob, &filterOutputKnob, &delayTimeKnob, &timeSpreadKnob, &feedbackKnob, &feedbackSpreadKnob, &delayOutputKnob, &spheresKnob, &mixKnob
    };

    return *panelOrder[layoutIndex];
}

// Brings together the three things a knob needs, its filmstrip, its parameter and its place, and
// records the knob in knobs so that the later setUpKnob() pass reaches it.
void ZerfalSpheresPluginWindow::addKnob (size_t layoutIndex)
{
    const auto& entry = layout::knobs[layoutIndex];
    auto& knob = knobAt (layoutIndex);
    const auto& images = processor->sharedData->images;

    // The size class alone picks the image. The empty image after the switch is reached only by a
    // value outside the four named sizes.
    const auto filmstrip = [&]
    {
        switch (entry.size)
        {
            case layout::KnobSize::large:
                return images[SharedData::largeKnobSlot];
            case layout::KnobSize::medium:
                return images[SharedData::mediumKnobSlot];
            case layout::KnobSize::small:
                return images[SharedData::smallKnobSlot];
            case layout::KnobSize::sphereCount:
                return images[SharedData::spheresKnobSlot];
        }

        return juce::Image();
    }();

    juce::RangedAudioParameter* parameter = nullptr;

    // Parameters are matched by display name, cut to nameLength characters, so the layout's text
    // must equal the name exactly and fit that length. Renaming a parameter means changing its
    // layout entry too.
    for (auto* candidate : processor->getParameters())
        if (candidate->getName (wendle::WendleKnob::nameLength) == entry.parameter)
            parameter = dynamic_cast<juce::RangedAudioParameter*> (candidate);

    jassert (parameter != nullptr);

    knobs.add (&knob);
    addAndMakeVisible (knob);
    // The sphere count knob has one frame for each of 10 steps, while the others share the
    // 129-frame strips, so the frame count has to change together with the image chosen above.
    const auto frames = entry.size == layout::KnobSize::sphereCount ? sphereCountFrames : filmstripFrames;
    knob.attachParameter (parameter, filmstrip, frames, entry.bounds.getX(), entry.bounds.getY());
}

// Second stage of knob setup, run once the knob has its parameter, image and position from
// addKnob(). It reads the position back from the knob, so it cannot come first.
void ZerfalSpheresPluginWindow::setUpKnob (wendle::WendleKnob& knob)
{
    knob.displayStyle = wendle::WendleKnob::balloonStyle;
    knob.nameLabel.setVisible (false);

    knob.displayParent = this;
    knob.popupDistance = popupDistance;
    knob.popupArrowSize = noPopupArrow;

    knob.addListener (this);
    knob.addActionListener (this);

    // The filmstrips are drawn at half their size.
    knob.scaleFactor = layout::controlImageScale;
    knob.setKnobBounds (knob.getX(), knob.getY(), (int) knob.frameOffsetX, (int) knob.labelX, (int) knob.labelRowHeight);

    // The icon is a child of the window and not of the knob, so its bounds are in window
    // coordinates and it would not follow a knob that is moved later. It is added hidden, and
    // shown at the end of its setup only if the knob is both visible and locked.
    addChildComponent (knob.lockIcon);
    knob.lockIcon.setBounds (knob.getX() + lockIconOffset, knob.getY() + lockIconOffset, lockIconSize, lockIconSize);
    knob.lockIcon.setImage (knob.lockImage);
    knob.lockIcon.setInterceptsMouseClicks (false, false);
    knob.lockIcon.setAlwaysOnTop (true);
    knob.lockIcon.setVisible (knob.isVisible() && knob.locked);

    knob.popupPlacement = popupBelow;
    knob.displayOpacity = displayOpacity;
    knob.editBalloonWidth = editBalloonWidth;
    knob.balloonOffsetX = 0.0f;
    // The offset depends on the height, so it is computed after setKnobBounds(): a knob 40 pixels
    // high gives -76.
    knob.balloonOffsetY = -(balloonRiseAboveKnobBottom + (float) knob.getHeight());

    // Each knob holds its own copy of this setting; toggleLeftHandedMouse() refreshes the copies
    // when the option changes.
    knob.leftHandedMouse = processor->leftHandedMouse;
}

// Only the position is taken from the layout entry; its width and height are not passed on.
// Listeners and scale come later, in the loop over parameterButtons in buildMainPanel(), so a
// switch added after that loop would get neither.
void ZerfalSpheresPluginWindow::addParameterSwitch (wendle::WendleButton& button,
                                                    wendle::WendleParameterBool* parameter,
                                                    const juce::Image& normalImage,
                                                    const juce::Image& downImage,
                                                    size_t layoutIndex)
{
    parameterButtons.add (&button);
    addAndMakeVisible (button);
    const auto position = layout::switches[layoutIndex].bounds.getPosition();
    button.setupParameterToggle (parameter, normalImage, downImage, position.x, position.y);
}

// Works in three passes: place every control from back to front, finish the collected knobs and
// buttons in two loops, then replace the labels. JUCE draws later siblings over earlier ones, so
// moving an add call changes what covers what.
void ZerfalSpheresPluginWindow::buildMainPanel()
{
    sphereBackdrop.setImage (sphereBackdropImage, juce::RectanglePlacement::centred);
    sphereBackdrop.setBounds (layout::sphereBackdrop);
    sphereBackdrop.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (sphereBackdrop);

    sphereBackground.setBounds (layout::sphereStrip);
    sphereBackground.setAlpha (sphereStripAlpha);
    addAndMakeVisible (sphereBackground);

    // The spheres go above the strip.
    layoutSpheres (true);

    // Each pair owns two neighbouring images, the pressed one first: pair 3 uses slot 6 when down
    // and slot 7 when up.
    const auto pairImage = [this] (ParameterButton pair, bool down)
    { return parameterButtonImages[(size_t) (2 * pair + (down ? 0 : 1))]; };

    // The panel order is also the stacking order.
    for (size_t knob = layout::cutoffKnob; knob <= layout::delayTimeKnob; ++knob)
        addKnob (knob);

    // Placed between two knob loops to keep its turn in the stacking order. The loops run over
    // index ranges, so the layout's knob indices must stay contiguous and in panel order.
    addParameterSwitch (delaySyncButton, processor->delaySync, pairImage (delaySyncPair, false), pairImage (delaySyncPair, true), layout::delaySyncButton);

    for (size_t knob = layout::timeSpreadKnob; knob <= layout::feedbackSpreadKnob; ++knob)
        addKnob (knob);

    addParameterSwitch (delayEnableButton, processor->delayEnable, pairImage (delayEnablePair, false), pairImage (delayEnablePair, true), layout::delayEnableButton);
    addParameterSwitch (delayStereoButton, processor->delayStereo, pairImage (delayStereoPair, false), pairImage (delayStereoPair, true), layout::delayStereoButton);
    delayStereoButton.setTooltip ("Mono / Stereo");

    addKnob (layout::delayOutputKnob);

    // Added before the knobs and the switch that stand on it, so they are drawn over the frame.
    // Setting its bounds further down does not alter that order.
    addAndMakeVisible (sphereColumnFrame);

    // Its frame follows the parameter's choice index, not the Slider position.
    addKnob (layout::spheresKnob);
    // Set after addKnob() has attached the knob's own parameter; the repaint then shows the frame
    // chosen through the link.
    spheresKnob.linkedParameter = processor->spheres;
    spheresKnob.useLinkedFrame = true;
    spheresKnob.repaint();

    addKnob (layout::mixKnob);

    const auto& images = processor->sharedData->images;
    addParameterSwitch (sendButton, processor->send, images[SharedData::sendButtonOffSlot], images[SharedData::sendButtonOnSlot], layout::sendButton);

    sphereColumnFrame.setBounds (layout::sphereColumn);

    // Has to follow the last addKnob() call, since it handles only what knobs contains by now.
    for (auto* knob : knobs)
        setUpKnob (*knob);

    for (auto* button : parameterButtons)
    {
        button->addListeners (this, this);
        button->setScaleFactor (layout::controlImageScale);
        button->leftHandedMouse = processor->leftHandedMouse;
    }

    // Starting a timer that is already running restarts its wait, so a second build within the
    // second postpones the relayout instead of queuing another.
    startTimer (sphereRelayoutTimer, relayoutAfterBuildMilliseconds);

    // Clearing the owned arrays deletes the labels, and a deleted component leaves its parent.
    // Without this, a rebuild would stack a second set of texts over the first.
    smallLabels.clear();
    captions.clear();
    sectionHeaders.clear();

    // Indexes both arrays together, so layout::links needs at least as many entries as links.
    for (size_t i = 0; i < links.size(); ++i)
    {
        addAndMakeVisible (links[i]);
        links[i].setBounds (layout::links[i]);
    }

    addLabels();
}

// Creates the texts section by section, then styles and attaches them in one go. It appends to the
// three arrays, which buildMainPanel() must have emptied first.
void ZerfalSpheresPluginWindow::addLabels()
{
    const auto addLabel = [] (juce::OwnedArray<WendleLabel>& labels, const juce::String& text, juce::Rectangle<int> bounds)
    {
        // The array owns the new label; the returned pointer is only for further setup and becomes
        // invalid when the array is cleared.
        auto* label = labels.add (new WendleLabel ({}, text));
        label->setBounds (bounds);
        return label;
    };

    // The bar joins the window at once but its text only in styleLabels(), which is what puts the
    // text in front of the bar.
    const auto addSectionHeader = [&] (size_t section)
    {
        const auto& header = layout::sectionHeaders[section];
        addLabel (sectionHeaders, header.text, header.labelBounds);
        addAndMakeVisible (sectionHeaderBackgrounds[section]);
        sectionHeaderBackgrounds[section].setBounds (header.barBounds);
    };

    // A control whose style is neither of these two gets no label. Small labels are kept on top so
    // that a header bar cannot cover them.
    const auto addControlLabel = [&] (const layout::Control& control)
    {
        if (control.captionStyle == layout::CaptionStyle::caption)
            addLabel (captions, control.caption, control.captionBounds);
        else if (control.captionStyle == layout::CaptionStyle::smallLabel)
            addLabel (smallLabels, control.caption, control.captionBounds)->setAlwaysOnTop (true);
    };

    // The section's small controls sit on the header bar, above it.
    addSectionHeader (0);
    // These knobs joined the window before the bar did, so without the flag the bar would hide
    // them.
    filterInputKnob.setAlwaysOnTop (true);
    filterOutputKnob.setAlwaysOnTop (true);

    for (size_t knob = layout::cutoffKnob; knob <= layout::filterOutputKnob; ++knob)
        addControlLabel (layout::knobs[knob]);

    addSectionHeader (1);
    delayEnableButton.setAlwaysOnTop (true);
    delayStereoButton.setAlwaysOnTop (true);
    delayOutputKnob.setAlwaysOnTop (true);

    for (size_t knob = layout::delayTimeKnob; knob <= layout::delayOutputKnob; ++knob)
        addControlLabel (layout::knobs[knob]);

    // These three lie outside both index ranges above and are labelled one by one.
    addControlLabel (layout::knobs[layout::mixKnob]);
    addControlLabel (layout::knobs[layout::spheresKnob]);
    addControlLabel (layout::switches[layout::sendButton]);

    // Has to come last: a label created after these calls would have no parent and never appear.
    styleLabels (*this, smallLabels, smallLabelStyle);
    styleLabels (*this, captions, captionStyle);
    styleLabels (*this, sectionHeaders, sectionHeaderStyle);
}
