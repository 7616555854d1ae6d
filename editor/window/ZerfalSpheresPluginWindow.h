#pragma once

#include "editor/about/AboutWindow.h"
#include "editor/components/FramedBoxes.h"
#include "editor/components/LoadingOverlay.h"
#include "editor/components/PanelDecorations.h"
#include "editor/components/PixelAlignedImage.h"
#include "editor/components/WendleLabel.h"
#include "editor/controls/WendleButton.h"
#include "editor/controls/WendleKnob.h"
#include "editor/design/PanelLayout.h"
#include "editor/presets/ComboboxSubmenu.h"
#include "editor/presets/PresetCommands.h"
#include "editor/spheres/EnvBackground.h"
#include "editor/spheres/EnvVisualizer.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "engine/settings/SettingsStore.h"
#include "news/NotificationWindow.h"
#include "news/WendleTopNotificationAmount.h"

#include <juce_opengl/juce_opengl.h>

#include <array>

class ZerfalSpheresEditor;

/** The whole user interface: a 480 x 460 component that the editor scales as
    a unit. It owns every control, builds the top bar (background, logo, name,
    preset controls and the small buttons at the right) and builds it again
    after a brightness or contrast change has rebuilt the shared images.

    The window reads and writes the processor's fields directly, on the
    message thread; nothing is pushed from the processor. */
class ZerfalSpheresPluginWindow : public juce::Component,
                                  public juce::MultiTimer,
                                  public juce::Slider::Listener,
                                  public juce::Button::Listener,
                                  public juce::ChangeListener,
                                  public juce::ActionListener,
                                  public juce::OpenGLRenderer
{
public:
    ZerfalSpheresPluginWindow (ZerfalSpheresProcessor& processorToShow, ZerfalSpheresEditor& owningEditor);
    ~ZerfalSpheresPluginWindow() override;

    void paint (juce::Graphics& g) override;

    /** Timer 0 refreshes the controls from the parameters; timer 1 is the
        one-shot relayout of the sphere display. */
    void timerCallback (int timerID) override;

    /** A knob's drag is one host gesture; its value changes reach the host. */
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    /** A click on the window itself closes any open type-in balloon. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** A parameter switch writes its parameter in one gesture; the action
        buttons do their work in onClick. */
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    /** A preset chosen in the preset box is loaded at once. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The lock messages of the controls' context menus. */
    void actionListenerCallback (const juce::String& message) override;

    // The context only composites the components; it has no drawing of its own.
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    /** Decodes the window's own button and backdrop images. */
    void loadWindowImages();

    /** Lays out the top bar; also run again after an image settings change. */
    void buildTopBar();

    /** Lays out and binds everything below the top bar; safe to run again
        (after buildTopBar) after an image settings change. */
    void buildMainPanel();

    /** Shows one sphere per active sphere; unless forced, only when the count changed. */
    void layoutSpheres (bool forced);

    /** Colours the spheres and the strip from the filters' published
        targets; unless forced, only when one of them changed. */
    void updateSphereColours (bool forced);

    /** Sizes each shown sphere from its follower's level. */
    void updateSphereLevels();

    /** Sets every unlocked knob to a random value; switches are left alone. */
    void randomizeControls();

    /** Starts rebuilding the shared images with the processor's brightness and contrast. */
    void applyImageSettings();

    /** The end of that rebuild: runs on the image store's thread, which holds
        the message-manager lock for it, and only while this window exists. */
    void onImageSettingsApplied();

    /** Rebuilds the processor's locked-parameter list from the controls' lock flags. */
    void updateLockedParameterList();

    void showLinksMenu();

    /** Refills optionsMenu from the current state, so its ticks show the
        options as they are when it opens. */
    void buildOptionsMenu();
    /** The gear button's action: rebuilds the menu and shows it at the button. */
    void showOptionsMenu();

    /** The Notifications button's action: fills the panel from the news,
        shows it and clears the badge. */
    void showNotifications();

    enum TimerId
    {
        refreshTimer = 0,
        sphereRelayoutTimer = 1
    };

    /** The pressed/normal pairs in topBarImages: the pressed image at 2 * i, the normal one at 2 * i + 1. */
    enum TopBarButton
    {
        prevPresetPair = 0,
        nextPresetPair,
        savePresetPair,
        deletePresetPair,
        randomizerPair,
        notificationsPair,
        optionsPair,
        bypassPair,
        numTopBarPairs
    };

    /** The pressed/normal pairs in parameterButtonImages. */
    enum ParameterButton
    {
        delaySyncPair = 0,
        delayEnablePair,
        delayStereoPair,
        numParameterButtonPairs
    };

    juce::OpenGLContext openGLContext;
    wendle::LoadingOverlay loadingOverlay;
    AboutWindow aboutWindow;
    wendle::NotificationWindow notificationWindow;
    juce::ImageComponent backgroundImage;
    std::array<juce::Image, 2 * numTopBarPairs> topBarImages;
    juce::Label nameLabel;
    std::unique_ptr<juce::Drawable> logo;
    wendle::WendleButton linksButton;
    wendle::WendleTopBox presetFrame;
    wendle::WendleTopBox buttonFrame;
    wendle::WendleTopNotificationAmount notificationBadge;
    wendle::ComboboxSubmenu presetBox;
    wendle::WendleButton prevPresetButton;
    wendle::WendleButton nextPresetButton;
    wendle::WendleButton savePresetButton;
    wendle::WendleButton deletePresetButton;
    wendle::WendleButton randomizerButton;
    wendle::WendleButton notificationsButton;
    wendle::WendleButton optionsButton;
    wendle::WendleButton bypassButton;
    juce::PopupMenu linksMenu;
    juce::PopupMenu optionsMenu;
    /** The main panel's knobs, in panel order; not owned. */
    juce::Array<wendle::WendleKnob*> knobs;
    wendle::WendleKnob cutoffKnob { {} };
    wendle::WendleKnob cutoffSpreadKnob { {} };
    wendle::WendleKnob resonanceKnob { {} };
    wendle::WendleKnob resonanceSpreadKnob { {} };
    wendle::WendleKnob filterInputKnob { {} };
    wendle::WendleKnob filterOutputKnob { {} };
    wendle::WendleKnob delayTimeKnob { {} };
    wendle::WendleKnob timeSpreadKnob { {} };
    wendle::WendleKnob feedbackKnob { {} };
    wendle::WendleKnob feedbackSpreadKnob { {} };
    wendle::WendleKnob delayOutputKnob { {} };
    wendle::WendleKnob spheresKnob { {} };
    wendle::WendleKnob mixKnob { {} };
    std::array<Link, 4> links;
    std::array<juce::Image, 2 * numParameterButtonPairs> parameterButtonImages;
    /** Bypass first, then the main panel's switches; not owned. */
    juce::Array<wendle::WendleButton*> parameterButtons;
    wendle::WendleButton sendButton;
    wendle::WendleButton delaySyncButton;
    wendle::WendleButton delayStereoButton;
    wendle::WendleButton delayEnableButton;
    juce::OwnedArray<WendleLabel> smallLabels;
    juce::OwnedArray<WendleLabel> captions;
    juce::OwnedArray<WendleLabel> sectionHeaders;
    juce::Image sphereBackdropImage;
    PixelAlignedImage sphereBackdrop;
    std::array<LabelBackground, 2> sectionHeaderBackgrounds;
    BlackBox sphereColumnFrame;
    std::array<EnvVisualizer, MaxSpheres> sphereVisualizers;
    EnvBackground sphereBackground;
    /** The number of spheres last laid out; -1 until the first layout. */
    int32_t sphereCount = -1;
    /** One sphere's filter targets as the audio side published them. */
    struct FilterTargets
    {
        float cutoff = -1.0f;
        float resonance = -1.0f;

        bool operator== (const FilterTargets& other) const noexcept { return cutoff == other.cutoff && resonance == other.resonance; }
    };

    /** The targets the spheres were last coloured from; -1 until then. */
    std::array<FilterTargets, MaxSpheres> colouredTargets;
    int32_t sphereAreaWidth = design::layout::sphereStrip.getWidth();
    /** Each sphere's level with the follower's output-gain glide, read here
        so the display changes nothing on the audio side. */
    std::array<FollowerLevelReader, MaxSpheres> sphereLevelReaders;
    juce::TooltipWindow tooltipWindow;
    SettingsStore windowSettings;
    juce::Random random;
    ZerfalSpheresProcessor* processor;
    ZerfalSpheresEditor* editor;
    /** The preset buttons' handlers; holds the save dialog's file chooser. */
    PresetCommands presetCommands;

private:
    void addActionButton (wendle::WendleButton& button, TopBarButton pair, juce::Point<int> position, const juce::String& title);
    void addKnob (size_t layoutIndex);
    void setUpKnob (wendle::WendleKnob& knob);
    wendle::WendleKnob& knobAt (size_t layoutIndex);
    void addParameterSwitch (wendle::WendleButton& button, wendle::WendleParameterBool* parameter, const juce::Image& normalImage, const juce::Image& downImage, size_t layoutIndex);
    void addLabels();
    void syncControlsFromParameters();
    void placeNotificationControls();
    void setAllControlsLocked (bool shouldBeLocked);
    int activeSphereCountFromParameter() const;
    void toggleLeftHandedMouse();
    void toggleAcceleratedDrawing();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZerfalSpheresPluginWindow)
};
