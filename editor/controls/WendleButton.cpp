/*
 * Turns presses and wheel steps into toggle states and click messages, and right or ctrl presses
 * into a lock menu. An action button is switched on silently by mouseDown, clicks through the base
 * class, and is switched off by the timer that mouseUp starts; a parameter toggle leaves the
 * switching to the base class. The toggle state picks the picture in both cases. Menu choices come
 * back through lockMenuCallback and end in setLocked, which on a lockable button updates flag and
 * padlock together.
 */
#include "editor/controls/WendleButton.h"

#include "editor/controls/ControlMenu.h"
#include "engine/parameters/WendleParameterBool.h"

namespace wendle
{
namespace
{
    constexpr int flashMilliseconds = 80;
    constexpr int lockIconSize = 13;
    constexpr int lockIconOffset = 2;
    constexpr int setupSize = 50;
    constexpr float wheelThreshold = 0.01f;

    bool isMenuPress (juce::ModifierKeys mods)
    {
        return mods.isRightButtonDown() || mods.isCtrlDown();
    }
} // namespace

WendleButton::WendleButton()
    : juce::ImageButton (juce::String())
{
    lockImage = loadLockIndicatorImage();
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

WendleButton::~WendleButton()
{
    lockMenu.setLookAndFeel (nullptr);
    stopTimer();
}

void WendleButton::mouseDown (const juce::MouseEvent& event)
{
    // The real-time state, not the event's: it also sees a ctrl key or a
    // button held since before this component got the event.
    auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();

    if (leftHandedMouse)
        mods = swapMouseButtons (mods);

    if (! isMenuPress (mods))
    {
        // Switched on before the base class sends the click, so listeners already see the on state
        // and the down image is up for the flash.
        if (! getClickingTogglesState())
            setToggleState (true, juce::dontSendNotification);

        juce::ImageButton::mouseDown (event);
        return;
    }

    // A menu press on a button without a lock ends here; the base class does not hear of it, so it
    // does not click.
    if (! lockable)
        return;

    // Built anew for this showing, because the first item depends on the current lock state.
    showLockMenu();
    showControlMenu (lockMenu, *this, menuOnGrandparent, makeLockMenuCallback());
}

void WendleButton::mouseUp (const juce::MouseEvent& event)
{
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();

    // The flash is timed from the release, so holding the button keeps the down image up.
    if (! isMenuPress (mods) && ! getClickingTogglesState())
        startTimer (flashMilliseconds);

    juce::ImageButton::mouseUp (event);
}

void WendleButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Up or left switches on, down or right switches off, and movements up to 0.01 are ignored.
    // The first test wins: deltaY 0.2 with deltaX 0.2 switches on. The state is set, not flipped,
    // so further steps the same way change nothing.
    if (wheel.deltaY > wheelThreshold || wheel.deltaX < -wheelThreshold)
        setToggleState (true, juce::sendNotification);
    else if (wheel.deltaY < -wheelThreshold || wheel.deltaX > wheelThreshold)
        setToggleState (false, juce::sendNotification);
}

void WendleButton::visibilityChanged()
{
    // A button that is not lockable counts as locked but never shows a padlock.
    lockIcon.setVisible (isVisible() && locked && lockable);
}

void WendleButton::lookAndFeelChanged()
{
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

bool WendleButton::keyPressed (const juce::KeyPress&)
{
    return false;
}

juce::Image WendleButton::getCurrentImage() const
{
    return getToggleState() ? getDownImage() : getNormalImage();
}

void WendleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto image = getCurrentImage();

    if (! image.isValid())
        return;

    // Fitted into the bounds with its proportions kept, as ImageButton does.
    const auto imageRatio = (float) image.getHeight() / (float) image.getWidth();
    const auto boundsRatio = (float) getHeight() / (float) juce::jmax (1, getWidth());

    int w = getWidth();
    int h = getHeight();

    // An image of 100 x 50 in bounds of 50 x 50 has ratio 0.5 against 1, so the width stays 50,
    // the height becomes 25 and y is 25 / 2 = 12.
    if (imageRatio > boundsRatio)
        w = juce::roundToInt ((float) h / imageRatio);
    else
        h = juce::roundToInt ((float) w * imageRatio);

    const int x = (getWidth() - w) / 2;
    const int y = (getHeight() - h) / 2;

    auto drawnImage = image;
    getLookAndFeel().drawImageButton (g, &drawnImage, x, y, w, h, juce::Colours::transparentBlack, 1.0f, *this);
}

void WendleButton::timerCallback()
{
    // Silent, so the end of the flash does not reach the listeners as another click.
    setToggleState (false, juce::dontSendNotification);
    stopTimer();
}

void WendleButton::setupActionButton (const juce::Image& newNormalImage,
                                      const juce::Image& newDownImage,
                                      int x,
                                      int y,
                                      juce::Button::Listener* listener)
{
    setBounds (x, y, setupSize, setupSize);
    setButtonImages (newNormalImage, newDownImage);

    if (listener != nullptr)
        addListener (listener);

    setClickingTogglesState (false);
    setTriggeredOnMouseDown (true);
}

void WendleButton::setupParameterToggle (WendleParameterBool* parameterToBind,
                                         const juce::Image& newNormalImage,
                                         const juce::Image& newDownImage,
                                         int x,
                                         int y)
{
    setBounds (x, y, setupSize, setupSize);
    setButtonImages (newNormalImage, newDownImage);
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);

    parameter = parameterToBind;

    if (parameter != nullptr)
    {
        // setLocked takes the caller's flag only once this is set, so bind the parameter before
        // restoring a lock state.
        lockable = true;
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
        setTitle (parameter->getName (parameterNameLength));
    }

    // Replaces the provisional 50 x 50 with the image's size over the factor: 120 pixels at factor
    // 2 give 60.
    setScaleFactor (scaleFactor);
    lockMenu.setLookAndFeel (&getLookAndFeel());
}

void WendleButton::setButtonImages (const juce::Image& newNormalImage, const juce::Image& newDownImage)
{
    const auto clear = juce::Colours::transparentBlack;

    // The over image is left empty, and the final 0 makes transparent pixels clickable too.
    setImages (true, true, true, newNormalImage, 1.0f, clear, juce::Image(), 1.0f, clear, newDownImage, 1.0f, clear, 0.0f);

    imageWidth = newNormalImage.isValid() ? newNormalImage.getWidth() : 0;
    imageHeight = newNormalImage.isValid() ? newNormalImage.getHeight() : 0;
}

void WendleButton::setScaleFactor (int factor)
{
    if (factor < 1 || factor > 3)
        factor = 1;

    scaleFactor = factor;
    setBounds (getX(), getY(), imageWidth / factor, imageHeight / factor);

    // The indicator lives beside the button so that it is not clipped by it
    // and can be brought above the neighbouring controls.
    if (auto* parent = getParentComponent())
    {
        // Adding the icon to the parent takes it out of the button if it was placed there earlier.
        // It sits in the parent's coordinates and does not follow a later move, so call this
        // method again after moving the button or giving it a parent.
        parent->addChildComponent (lockIcon);
        lockIcon.setBounds (getX() + lockIconOffset, getY() + lockIconOffset, lockIconSize, lockIconSize);
    }
    else
    {
        addChildComponent (lockIcon);
        lockIcon.setBounds (lockIconOffset, lockIconOffset, lockIconSize, lockIconSize);
    }

    prepareLockIcon (lockIcon, lockImage);
}

void WendleButton::setLocked (bool shouldBeLocked)
{
    if (! lockable)
    {
        locked = true;
        return;
    }

    locked = shouldBeLocked;
    showLockIndicator (shouldBeLocked);
}

void WendleButton::syncFromParameter()
{
    // Without notification, so a value coming from the parameter is not passed on as a click.
    if (parameter != nullptr)
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
}

void WendleButton::addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener)
{
    if (buttonListener != nullptr)
        addListener (buttonListener);

    if (actionListener != nullptr)
        addActionListener (actionListener);
}

void WendleButton::showLockMenu()
{
    lockMenu.clear();

    if (lockable)
        addLockItems (lockMenu, locked, findColour (juce::Label::textColourId));
}

juce::ModalComponentManager::Callback* WendleButton::makeLockMenuCallback()
{
    return juce::ModalCallbackFunction::forComponent (lockMenuCallback, this);
}

void WendleButton::lockMenuCallback (int result, WendleButton* button)
{
    // Result 0 means the menu was dismissed without a choice.
    if (result != 0 && button != nullptr)
        button->onLockMenuResult (result);
}

void WendleButton::onLockMenuResult (int result)
{
    applyLockMenuResult (result, *this, [this] (bool shouldBeLocked)
                         { setLocked (shouldBeLocked); });
}

void WendleButton::showLockIndicator (bool shouldBeVisible)
{
    lockIcon.setVisible (shouldBeVisible);
    lockIcon.toFront (false);
}
} // namespace wendle
