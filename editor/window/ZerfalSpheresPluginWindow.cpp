/*
 * Builds the plug-in's interface, assembles its top bar and swaps in the shared images after a
 * brightness or contrast change. The constructor runs in a fixed order: size, window images, top
 * bar, main panel, options menu, timers, then the two covering boxes. The top bar and the main
 * panel are laid out by methods that can run again on the same member controls. applyImageSettings
 * starts an asynchronous rebuild of the shared images, and onImageSettingsApplied finishes it by
 * laying out both parts anew. Controls act on the processor through the stored pointer, so the
 * processor must outlive the window.
 */
#include "editor/window/ZerfalSpheresPluginWindow.h"

#include "ZerfalResources.h"
#include "editor/ZerfalSpheresEditor.h"
#include "editor/controls/ControlMenu.h"
#include "editor/design/Palette.h"
#include "editor/design/PanelLayout.h"
#include "editor/images/EmbeddedArt.h"
#include "editor/images/SharedData.h"
#include "editor/look/WendleLookAndFeel.h"
#include "editor/menus/LinksMenu.h"
#include "engine/processor/ZerfalSpheresProcessor.h"

namespace
{
namespace layout = design::layout;
namespace palette = design::palette;

// Delay before timer 1 fires for the single relayout of the sphere display.
constexpr int firstRelayoutMilliseconds = 2048;
constexpr int overlayTickMilliseconds = 350;
constexpr int tooltipDelayMilliseconds = 600;

juce::Image decode (const EmbeddedArt& image)
{
    return decodeEmbeddedImage (image.data, image.size);
}

// Pressed image first, then the normal one, in the order of TopBarButton.
const EmbeddedArt topBarImageData[] = {
    { ZerfalResources::prev_preset_on_png, ZerfalResources::prev_preset_on_pngSize },
    { ZerfalResources::prev_preset_off_png, ZerfalResources::prev_preset_off_pngSize },
    { ZerfalResources::next_preset_on_png, ZerfalResources::next_preset_on_pngSize },
    { ZerfalResources::next_preset_off_png, ZerfalResources::next_preset_off_pngSize },
    { ZerfalResources::save_preset_on_png, ZerfalResources::save_preset_on_pngSize },
    { ZerfalResources::save_preset_off_png, ZerfalResources::save_preset_off_pngSize },
    { ZerfalResources::delete_preset_on_png, ZerfalResources::delete_preset_on_pngSize },
    { ZerfalResources::delete_preset_off_png, ZerfalResources::delete_preset_off_pngSize },
    { ZerfalResources::randomizer_on_png, ZerfalResources::randomizer_on_pngSize },
    { ZerfalResources::randomizer_off_png, ZerfalResources::randomizer_off_pngSize },
    { ZerfalResources::notifications_on_png, ZerfalResources::notifications_on_pngSize },
    { ZerfalResources::notifications_off_png, ZerfalResources::notifications_off_pngSize },
    { ZerfalResources::options_on_png, ZerfalResources::options_on_pngSize },
    { ZerfalResources::options_off_png, ZerfalResources::options_off_pngSize },
    { ZerfalResources::bypass_on_png, ZerfalResources::bypass_on_pngSize },
    { ZerfalResources::bypass_off_png, ZerfalResources::bypass_off_pngSize },
};

// Pressed image first, then the normal one, in the order of ParameterButton.
const EmbeddedArt parameterButtonImageData[] = {
    { ZerfalResources::delay_sync_on_png, ZerfalResources::delay_sync_on_pngSize },
    { ZerfalResources::delay_sync_off_png, ZerfalResources::delay_sync_off_pngSize },
    { ZerfalResources::delay_enable_on_png, ZerfalResources::delay_enable_on_pngSize },
    { ZerfalResources::delay_enable_off_png, ZerfalResources::delay_enable_off_pngSize },
    { ZerfalResources::delay_stereo_on_png, ZerfalResources::delay_stereo_on_pngSize },
    { ZerfalResources::delay_stereo_off_png, ZerfalResources::delay_stereo_off_pngSize },
};

const EmbeddedArt sphereBackdropImageData { ZerfalResources::sphere_backdrop_png, ZerfalResources::sphere_backdrop_pngSize };

// Used for both frames of the top bar, on the first build and on each rebuild.
void styleTopBarFrame (wendle::WendleTopBox& frame, juce::Rectangle<int> bounds)
{
    frame.setBounds (bounds);
    frame.fillColour = juce::Colour (palette::frameFill);
    frame.innerOutlineColour = juce::Colour (palette::frameInnerOutline);
    frame.outerOutlineColour = juce::Colour (palette::frameOuterOutline).withAlpha (palette::frameOuterOutlineAlpha);
    // The colours are plain fields, so assigning them redraws nothing, and unchanged bounds cause
    // no redraw either. On a rebuild this call is what makes the frame draw again.
    frame.repaint();
}
} // namespace

// presetCommands is declared after presetBox, windowSettings and processor, so all three exist
// when it is constructed. Its two callbacks capture this and read processor only when they are
// called.
ZerfalSpheresPluginWindow::ZerfalSpheresPluginWindow (ZerfalSpheresProcessor& processorToShow, ZerfalSpheresEditor& owningEditor)
    : tooltipWindow (this, tooltipDelayMilliseconds),
      processor (&processorToShow),
      editor (&owningEditor),
      presetCommands (
          presetBox,
          windowSettings,
          [this] (const juce::File& file)
          { return processor->savePresetFile (file); },
          [this] (const juce::String& path)
          { processor->setCurrentPresetPath (path); })
{
    random.setSeedRandomly();

    // The renderer and multisampling have to be set before the context is attached; JUCE does not
    // expect them to change on an attached context.
    openGLContext.setRenderer (this);
    openGLContext.setMultisamplingEnabled (true);

    // The processor's store is not reloaded: this is the value of its
    // construction. Without a parent yet, the top level is the window itself.
    if (processor->settings.getSharedBool (SharedSettingsKeys::accelerateGui, false))
        openGLContext.attachTo (*getTopLevelComponent());

    // The size comes first because the about and notification boxes below take their bounds from
    // it.
    setSize (ZerfalSpheresEditor::designWidth, ZerfalSpheresEditor::designHeight);
    // An opaque component promises to cover its whole area, which paint() keeps by filling
    // everything.
    setOpaque (true);

    // The images must be decoded before the controls are built, since the buttons are handed them
    // during setup. The top bar must precede the main panel because it empties the knob and switch
    // lists that the panel then fills.
    loadWindowImages();
    buildTopBar();
    buildMainPanel();
    buildOptionsMenu();

    // Popup menus are not child components, so they do not inherit the window's look-and-feel and
    // are given it separately.
    linksMenu.setLookAndFeel (processor->lookAndFeel.get());
    optionsMenu.setLookAndFeel (processor->lookAndFeel.get());

    startTimer (refreshTimer, processor->editorTimerInterval);
    startTimer (sphereRelayoutTimer, firstRelayoutMilliseconds);

    // addChildComponent leaves the box hidden until something shows it. Both boxes are added after
    // the panels so that they lie above the ordinary controls.
    addChildComponent (aboutWindow);
    aboutWindow.setBounds (0, 0, getWidth(), getHeight());
    addChildComponent (notificationWindow);
    notificationWindow.setBounds (getLocalBounds());

    setLookAndFeel (processor->lookAndFeel.get());
}

ZerfalSpheresPluginWindow::~ZerfalSpheresPluginWindow()
{
    // Stops the render thread before any member goes, so it never composites
    // a half-destroyed window.
    openGLContext.detach();

    // The look-and-feel belongs to the processor, so the window and both menus let go of it before
    // they are destroyed.
    setLookAndFeel (nullptr);
    linksMenu.setLookAndFeel (nullptr);
    optionsMenu.setLookAndFeel (nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
}

void ZerfalSpheresPluginWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (ZerfalSpheresEditor::fillColour));
}

// Runs once, from the constructor. A brightness or contrast change rebuilds the shared images
// only, so the images decoded here are used again by every later layout.
void ZerfalSpheresPluginWindow::loadWindowImages()
{
    // The loop is bounded by the array, not by the table: 8 pairs give 16 slots, matched by 16
    // table rows. A new TopBarButton value therefore needs its two rows at the same position in
    // the table.
    for (size_t index = 0; index < topBarImages.size(); ++index)
        topBarImages[index] = decode (topBarImageData[index]);

    sphereBackdropImage = decode (sphereBackdropImageData);

    for (size_t index = 0; index < parameterButtonImages.size(); ++index)
        parameterButtonImages[index] = decode (parameterButtonImageData[index]);
}

void ZerfalSpheresPluginWindow::addActionButton (wendle::WendleButton& button,
                                                 TopBarButton pair,
                                                 juce::Point<int> position,
                                                 const juce::String& title)
{
    // Added first: the scale places the lock indicator in the parent.
    addAndMakeVisible (button);
    // The normal image is passed before the pressed one, the reverse of their order in the array.
    // For savePresetPair, which is 2, that means image 5 and then image 4.
    button.setupActionButton (topBarImages[(size_t) (2 * pair + 1)], topBarImages[(size_t) (2 * pair)], position.x, position.y, this);
    button.setScaleFactor (layout::controlImageScale);
    button.setTitle (title);
}

void ZerfalSpheresPluginWindow::buildTopBar()
{
    // The lists hold pointers to member controls, so clearing them deletes nothing. Without it a
    // rebuild would list every control twice.
    knobs.clear();
    parameterButtons.clear();

    // Fetched from the shared store on each build, which is how a rebuilt background reaches the
    // screen.
    backgroundImage.setImage (processor->sharedData->images[SharedData::backgroundSlot]);
    backgroundImage.setBounds (0, 0, ZerfalSpheresEditor::designWidth, ZerfalSpheresEditor::designHeight);
    // Clicks pass through to the window itself, whose mouseDown closes open type-in balloons.
    backgroundImage.setInterceptsMouseClicks (false, false);
    // Scaled once per window size, not again under every sphere repaint.
    backgroundImage.setBufferedToImage (true);
    // Added ahead of the bar's other parts so that it lies beneath them. On a rebuild it is
    // already a child, and JUCE leaves its place in the stacking order alone.
    addAndMakeVisible (backgroundImage);

    // Assigning a new drawable destroys the previous one, which removes itself from the window. A
    // null result simply leaves the bar without a logo.
    logo = createRecolouredIcon (ZerfalResources::Logo_svg, ZerfalResources::Logo_svgSize, juce::Colour (wendle::colours::lightGrey));

    if (logo != nullptr)
    {
        logo->setTransformToFit (layout::logo.toFloat(), juce::RectanglePlacement::centred);
        addAndMakeVisible (*logo);
    }

    // The look-and-feel gives this name the bold product type.
    nameLabel.setName ("pluginName");
    // Must be set before linksButton is placed, because that button's width is this label's width
    // plus 35.
    nameLabel.setBounds (layout::productName);
    nameLabel.setJustificationType (juce::Justification::left);
    nameLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setText ("SPHERES", juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (wendle::colours::lightGrey));
    addAndMakeVisible (nameLabel);

    // A transparent click area over the logo and the name.
    linksButton.setBounds (0, 0, nameLabel.getWidth() + 35, layout::topBarHeight);
    linksButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    linksButton.onClick = [this]
    { showLinksMenu(); };
    addAndMakeVisible (linksButton);

    styleTopBarFrame (presetFrame, layout::presetFrame);
    addAndMakeVisible (presetFrame);

    addActionButton (prevPresetButton, prevPresetPair, layout::prevPreset, "Prev Preset");
    prevPresetButton.onClick = [this]
    { presetCommands.onPrevPresetClicked(); };

    addActionButton (nextPresetButton, nextPresetPair, layout::nextPreset, "Next Preset");
    nextPresetButton.onClick = [this]
    { presetCommands.onNextPresetClicked(); };

    // Placed from the right edge of the next button, so that button has to be set up and scaled
    // first. The three buttons after the box follow from its own right edge in steps of 32: a box
    // ending at x = 300 puts them at 301, 333 and 365.
    presetBox.setBounds (nextPresetButton.getRight(), 10, 118, 25);
    // Registering again on a rebuild does no harm, as a JUCE listener list holds each listener
    // once.
    presetBox.addChangeListener (this);
    // The path is read back from the processor, so the box shows the current preset after a
    // rebuild too.
    presetBox.selectPreset (processor->getCurrentPresetPath(), false);
    presetBox.setTitle ("Preset Box");
    presetBox.setMenuLookAndFeel (processor->lookAndFeel.get());
    addAndMakeVisible (presetBox);

    addActionButton (savePresetButton, savePresetPair, { presetBox.getRight() + 1, 10 }, "Save Preset");
    savePresetButton.onClick = [this]
    { presetCommands.savePresetDialog(); };

    addActionButton (deletePresetButton, deletePresetPair, { presetBox.getRight() + 33, 10 }, "Delete Preset");
    deletePresetButton.onClick = [this]
    { presetCommands.onDeletePresetClicked(); };

    addActionButton (randomizerButton, randomizerPair, { presetBox.getRight() + 65, 10 }, "Randomizer");
    randomizerButton.onClick = [this]
    { randomizeControls(); };

    styleTopBarFrame (buttonFrame, layout::buttonFrame);
    addAndMakeVisible (buttonFrame);

    addActionButton (notificationsButton, notificationsPair, layout::notifications, "Notifications");
    notificationsButton.setClickingTogglesState (true);
    placeNotificationControls();

    addActionButton (optionsButton, optionsPair, layout::options, "Options");
    optionsButton.onClick = [this]
    { showOptionsMenu(); };

    // Bypass never shows a lock and always counts as locked, so preset loads
    // and the randomizer leave it alone.
    parameterButtons.add (&bypassButton);
    addAndMakeVisible (bypassButton);
    // Bypass is bound to a parameter, so it does not go through addActionButton. The same rules
    // apply: it is added to the window before it is scaled, and the normal image, 15, comes before
    // the pressed one, 14.
    bypassButton.setupParameterToggle (processor->bypass,
                                       topBarImages[(size_t) (2 * bypassPair + 1)],
                                       topBarImages[(size_t) (2 * bypassPair)],
                                       layout::bypass.x,
                                       layout::bypass.y);
    bypassButton.addListeners (this, nullptr);
    bypassButton.lockable = false;
    bypassButton.locked = true;
    bypassButton.lockIcon.setVisible (false);
    bypassButton.setScaleFactor (layout::controlImageScale);
    bypassButton.setTitle ("Bypass");

    fillLinksMenu (linksMenu);
}

// The leading :: selects the free function; without it the member of the same name would hide it.
void ZerfalSpheresPluginWindow::showLinksMenu()
{
    ::showLinksMenu (linksMenu, linksButton);
}

// Returns before the images are ready. The overlay is shown first and stays up until
// onImageSettingsApplied hides it.
void ZerfalSpheresPluginWindow::applyImageSettings()
{
    loadingOverlay.setVisible (true);
    loadingOverlay.startTimer (overlayTickMilliseconds);

    processor->sharedData->setBrightnessContrast (processor->brightness,
                                                  processor->contrast,
                                                  *this,
                                                  [this]
                                                  { onImageSettingsApplied(); });
}

void ZerfalSpheresPluginWindow::onImageSettingsApplied()
{
    // Same order as in the constructor: the top bar clears the control lists and puts bypass
    // first, then the main panel adds its own entries.
    buildTopBar();
    buildMainPanel();

    // The rebuilt always-on-top labels were added last; the boxes that cover
    // the whole window must stay above them and keep every click.
    aboutWindow.toFront (false);
    // Raised last, so it ends up above the about box. The false argument keeps either call from
    // taking the keyboard focus.
    notificationWindow.toFront (false);

    // The overlay goes only after both parts are rebuilt, so it covers the whole relayout.
    loadingOverlay.stopTimer();
    loadingOverlay.setVisible (false);
}
