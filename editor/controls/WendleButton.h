#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace wendle
{
class WendleParameterBool;

/** The editor's image button: an action button that fires on press and
        flashes its down image, or an on/off toggle bound to a bool parameter
        that can be locked from a right-click menu.

        Images are twice the component size; setScaleFactor divides. The button
        never writes its parameter: listeners and onClick get the click message
        on every press, wheel step and notifying state change, and the plug-in
        window writes the parameter from the toggle state. Lock menu choices go
        out as action messages (see ControlMessage). */
class WendleButton : public juce::ImageButton,
                     public juce::ActionBroadcaster,
                     public juce::Timer
{
public:
    WendleButton();
    ~WendleButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    /** The Return key never clicks the button. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The down image while the toggle state is on, else the normal image:
            no hover picture, and a press alone does not change the picture. */
    juce::Image getCurrentImage() const;

    void timerCallback() override;

    /** Bounds (x, y, 50, 50), the images, the listener; fires on press and
            does not toggle. The caller applies the scale afterwards. */
    void setupActionButton (const juce::Image& newNormalImage,
                            const juce::Image& newDownImage,
                            int x,
                            int y,
                            juce::Button::Listener* listener);

    /** A toggle whose state follows the parameter; with a parameter it
            becomes lockable and takes the parameter's name as its title. A null
            parameter gives an unbound toggle. */
    void setupParameterToggle (WendleParameterBool* parameterToBind,
                               const juce::Image& newNormalImage,
                               const juce::Image& newDownImage,
                               int x,
                               int y);

    /** Takes the normal image's size at once; images rescale with the button. */
    void setButtonImages (const juce::Image& newNormalImage, const juce::Image& newDownImage);

    /** Factor 1 to 3 (anything else acts as 1): size = image size / factor.
            Places the lock indicator at the button's top-left + (2, 2) in the
            parent, or inside the button while it has no parent. */
    void setScaleFactor (int factor);

    /** A lockable button takes the flag and shows the indicator to match;
            any other button stays locked and leaves its indicator alone. */
    void setLocked (bool shouldBeLocked);

    /** Toggle state from the parameter (on above 0.5), without notification. */
    void syncFromParameter();

    /** Adds each listener that is not null; adding one twice has no effect. */
    void addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener);

    /** Clears and rebuilds lockMenu; mouseDown calls it right before showing. */
    void showLockMenu();
    /** The menu's completion, dropped when the button no longer exists. */
    juce::ModalComponentManager::Callback* makeLockMenuCallback();
    static void lockMenuCallback (int result, WendleButton* button);
    void onLockMenuResult (int result);

    int scaleFactor = 1;
    int imageWidth = 1;
    int imageHeight = 1;
    juce::ImageComponent lockIcon { {} };
    juce::Image lockImage;
    juce::PopupMenu lockMenu;
    bool lockable = false;
    bool locked = false;
    /** The lock menu targets the grandparent instead of the button. */
    bool menuOnGrandparent = false;
    bool leftHandedMouse = false;
    WendleParameterBool* parameter = nullptr;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void showLockIndicator (bool shouldBeVisible);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleButton)
};
} // namespace wendle
