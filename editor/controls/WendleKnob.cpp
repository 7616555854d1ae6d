/*
 * Draws a rotary slider from a strip of frames and keeps it and its label in step with a
 * parameter. attachParameter sets range and value, cuts the strip into frames and then sizes the
 * knob; syncFromParameter later follows the parameter without notifying. The display style decides
 * whether the value appears in the label, a popup or a balloon, so set it before attaching. The
 * label can switch between name and value, and a repeating timer puts the name back once the knob
 * is idle. Popup and balloons are made when first needed and belong to the knob.
 */
#include "editor/controls/WendleKnob.h"

#include "editor/controls/ControlMenu.h"
#include "editor/controls/KnobTypeInBalloon.h"
#include "editor/controls/KnobValueBalloon.h"
#include "editor/controls/KnobValuePopup.h"
#include "engine/parameters/WendleParameterChoice.h"

#include <cmath>

namespace wendle
{
namespace
{
    constexpr double unboundInterval = 0.001;
    constexpr double unboundValue = 0.5;
    constexpr float labelStyleRowHeight = 10.0f;
    constexpr int labelHeight = 16;
    constexpr int labelGap = 6;
    constexpr int labelHideMilliseconds = 50;

    // The choice index a stored value stands for: nearest, halves to even.
    int nearestIndex (float storedValue)
    {
        auto lower = std::floor (storedValue);
        const auto fraction = storedValue - lower;

        // 2.5 stays at 2 because 2 is even, 3.5 goes up to 4 because 3 is odd, and 2.6 goes to 3.
        if (fraction > 0.5f || (fraction == 0.5f && std::fmod (lower, 2.0f) != 0.0f))
            lower += 1.0f;

        return (int) lower;
    }
} // namespace

WendleKnob::WendleKnob (const juce::String& knobName)
    // Built without a value box: the knob's own look-and-feel handling never
    // rebuilds one, so one made here would stay over the frame.
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox),
      labelFont ("WendleKnob", "Regular", 14.0f)
{
    setName (knobName);
    lockImage = loadLockIndicatorImage();
    prepareLockIcon (lockIcon, lockImage);
    lockIcon.setAlwaysOnTop (true);
    contextMenu.setLookAndFeel (&getLookAndFeel());
    popupPlacement = 15;
}

WendleKnob::~WendleKnob()
{
    stopTimer (labelTimer);
    contextMenu.setLookAndFeel (nullptr);
    nameLabel.setLookAndFeel (nullptr);
    valueBalloon.reset();
    valuePopup.reset();
    typeInBalloon.reset();
}

void WendleKnob::visibilityChanged()
{
    lockIcon.setVisible (isVisible() && locked);
}

void WendleKnob::lookAndFeelChanged()
{
    contextMenu.setLookAndFeel (&getLookAndFeel());
}

void WendleKnob::paint (juce::Graphics& g)
{
    const auto index = getFrameIndex();

    if (filmstrip.isNull())
        return;

    const auto drawnWidth = frameWidth / scaleFactor;
    const auto drawnHeight = frameHeight / scaleFactor;
    const auto offsetX = (int) frameOffsetX;

    // Skips the drawing when the area to repaint does not touch the frame, for example when just
    // the label has changed.
    if (! g.clipRegionIntersects ({ offsetX, 0, drawnWidth, drawnHeight }))
        return;

    // Frames are stacked from the top: frame 3 of height 100 starts at row 300. The clipped image
    // refers to the strip's pixels and copies none.
    const auto frame = filmstrip.getClippedImage ({ 0, index * frameHeight, frameWidth, frameHeight });
    const auto transform = juce::AffineTransform::scale ((float) drawnWidth / (float) frameWidth, (float) drawnHeight / (float) frameHeight)
                               .translated ((float) offsetX, 0.0f);
    g.drawImageTransformed (frame, transform);
}

juce::String WendleKnob::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return "na";

    return parameter->getText ((float) value, valueTextLength);
}

int WendleKnob::getFrameIndex()
{
    // The Spheres knob follows its parameter's index, which need not be the
    // frame the Slider position would give.
    if (useLinkedFrame && linkedParameter != nullptr)
        return nearestIndex (linkedParameter->value.load());

    // The cast rounds down, so the last frame needs the full maximum: with 64 frames, 0.5 in a
    // range of 0 to 1 gives 0.5 * 63 = 31.5 and so frame 31.
    return (int) ((getValue() - getMinimum()) / rangeLength * lastFrameIndex);
}

void WendleKnob::attachParameter (juce::RangedAudioParameter* parameterToAttach,
                                  const juce::Image& strip,
                                  int frameCount,
                                  int x,
                                  int y)
{
    if (parameterToAttach != nullptr)
    {
        parameter = parameterToAttach;
        parameterName = parameter->getName (nameLength);
        showNameIfIdle();
    }

    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);

    if (parameterToAttach != nullptr)
    {
        // 1 / numSteps: the ten Spheres choices give eleven Slider positions,
        // which the parameter maps onto its ten indices.
        setKnobRange (0.0, 1.0, 1.0 / parameter->getNumSteps());
        // Range first, then value, because the Slider snaps and limits a value to the range it has
        // at that moment. No notification, since the value came from the parameter.
        setValue (parameter->getValue(), juce::dontSendNotification);

        if (! showNameWhenIdle)
            updateValueText();

        // Both a double click and a single click with alt held return to the default.
        setDoubleClickReturnValue (true, parameter->getDefaultValue(), juce::ModifierKeys::altModifier);

        // A knob still in the plain style at this point gets neither lock nor type-in from here.
        if (displayStyle != plainStyle)
        {
            lockable = true;
            editValueEnabled = true;
            randomLockable = true;
        }

        setTitle (parameter->getName (nameLength));
    }
    else
    {
        setKnobRange (0.0, 1.0, unboundInterval);
        setValue (unboundValue, juce::dontSendNotification);

        if (! showNameWhenIdle)
            updateValueText();

        setDoubleClickReturnValue (true, unboundValue, juce::ModifierKeys::altModifier);
    }

    // The strip goes first because setKnobBounds works from the frame size it yields.
    setFilmstrip (strip, frameCount);
    labelRowHeight = displayStyle == labelStyle ? labelStyleRowHeight : 0.0f;
    setKnobBounds (x, y, 0, 0, (int) labelRowHeight);
}

void WendleKnob::setFilmstrip (const juce::Image& strip, int frameCount)
{
    // A strip without frames is no strip: its frame height would divide by zero.
    filmstrip = frameCount > 0 ? strip : juce::Image();

    if (filmstrip.isValid())
    {
        numFrames = frameCount;
        lastFrameIndex = frameCount - 1;
        frameHeight = filmstrip.getHeight() / frameCount;
        frameWidth = filmstrip.getWidth();
    }
    else
    {
        numFrames = 0;
        lastFrameIndex = 0;
    }

    if (displayStyle == labelStyle)
    {
        addAndMakeVisible (nameLabel);
        nameLabel.setFont (labelFont);
        nameLabel.setJustificationType (juce::Justification::centred);
        nameLabel.setText (parameterName, juce::dontSendNotification);
        // A double click opens the label's editor, and losing the focus keeps the typed text.
        nameLabel.setEditable (false, true, false);
        nameLabel.addListener (this);
        nameLabel.addMouseListener (this, false);
    }
    else
    {
        nameLabel.setVisible (false);
    }

    repaint();
}

void WendleKnob::setKnobBounds (int x, int y, int extraWidth, int newLabelX, int newLabelRowHeight)
{
    if (displayStyle == labelStyle)
    {
        frameOffsetX = (float) (extraWidth / 2);
        labelX = (float) newLabelX;
        // The scale applies to the frame and the row height but not to the label: a frame of 100 x
        // 100 with a row of 10 at factor 2 gives a width of 50 and a height of 110 / 2 + 16 = 71.
        setBounds (x, y, (frameWidth + extraWidth) / scaleFactor, (newLabelRowHeight + frameHeight) / scaleFactor + labelHeight);
        nameLabel.setBounds (getLabelBounds());
        return;
    }

    setBounds (x,
               y,
               (int) std::round ((float) frameWidth / (float) scaleFactor),
               (int) std::round ((float) frameHeight / (float) scaleFactor));
}

juce::Rectangle<int> WendleKnob::getLabelBounds() const
{
    return { (int) labelX, (frameHeight + labelGap) / scaleFactor, getWidth(), labelHeight };
}

void WendleKnob::syncFromParameter()
{
    // During a drag the hand leads; following the parameter would pull the knob away under the
    // mouse.
    if (parameter == nullptr || isDragging)
        return;

    const auto current = getValue();
    // Compared as the Slider would store it, so a parameter value between
    // two Slider steps (the Spheres knob) does not count as a change each time.
    const auto target = juce::NormalisableRange<double> (getMinimum(), getMaximum(), getInterval())
                            .snapToLegalValue ((double) parameter->getValue());

    // A parameter at 0.47 with steps of 0.1 gives the target 0.5, so a Slider already at 0.5 is
    // left alone.
    if (current != target || std::isnan (current) || std::isnan (target))
    {
        setValue (target, juce::dontSendNotification);

        if (! showNameWhenIdle)
            updateValueText();
    }
}

void WendleKnob::updateValueText()
{
    nameLabel.setText (getCurrentValueText(), juce::dontSendNotification);
}

juce::String WendleKnob::getCurrentValueText()
{
    return getTextFromValue (getValue());
}

void WendleKnob::showNameIfIdle()
{
    if (displayStyle == labelStyle && showNameWhenIdle && ! isInUse())
        nameLabel.setText (parameterName, juce::dontSendNotification);
}

bool WendleKnob::isInUse()
{
    // The label is asked separately because isMouseOver leaves out child components, and an open
    // editor counts so that the name does not replace the entry.
    return isMouseOver() || isDragging || nameLabel.isMouseOver() || nameLabel.isBeingEdited();
}

// Swaps the parameter and its name but leaves range, value, strip and reset value as they were;
// null keeps the current parameter.
void WendleKnob::setParameter (juce::RangedAudioParameter* newParameter)
{
    if (newParameter == nullptr)
        return;

    parameter = newParameter;
    parameterName = parameter->getName (nameLength);
    showNameIfIdle();
}

void WendleKnob::setKnobRange (double minimum, double maximum, double interval)
{
    setRange (minimum, maximum, interval);
    // getFrameIndex divides by this copy, so change the range through this method and not through
    // setRange.
    rangeLength = getMaximum() - getMinimum();
}

float WendleKnob::getValueForParameterText (const juce::String& text)
{
    return parameter != nullptr ? parameter->getValueForText (text) : 0.0f;
}

void WendleKnob::labelTextChanged (juce::Label* label)
{
    // Notifies, so that listeners hear of a typed value too; the Slider snaps it to its range
    // first.
    setValue (getValueForParameterText (label->getText()), juce::sendNotification);

    if (! showNameWhenIdle)
        updateValueText();
}

void WendleKnob::editorShown (juce::Label*, juce::TextEditor&)
{
    // Centred on the knob at the editing width, so a long entry stays readable.
    nameLabel.setBounds ((int) (labelX + (float) (getWidth() / 2 - labelEditorWidth / 2)),
                         (frameHeight + labelGap) / scaleFactor,
                         getWidth(),
                         labelHeight);
}

void WendleKnob::editorHidden (juce::Label*, juce::TextEditor&)
{
    nameLabel.setBounds (getLabelBounds());
    // The label still shows the entry, so the timer is left to put the name back.
    startTimer (labelTimer, labelHideMilliseconds);
}

void WendleKnob::timerCallback (int timerID)
{
    if (timerID != labelTimer)
        return;

    if (nameLabel.isBeingEdited())
    {
        stopTimer (labelTimer);
        return;
    }

    if (isMouseOver() || isDragging || nameLabel.isMouseOver())
    {
        // Still in use: the text is refreshed and the timer keeps running, so this comes round
        // again until the knob is left.
        updateValueText();
        return;
    }

    if (showNameWhenIdle)
        nameLabel.setText (parameterName, juce::dontSendNotification);

    stopTimer (labelTimer);
}

void WendleKnob::showValue()
{
    if (displayStyle == popupStyle)
    {
        if (valuePopup == nullptr)
        {
            createValuePopup();
            return;
        }

        valuePopup->setVisible (true);
        valuePopup->updatePosition (getCurrentValueText());
        return;
    }

    if (displayStyle != balloonStyle)
        return;

    if (valueBalloon == nullptr)
    {
        valueBalloon = std::make_unique<WendleSphereKnob> (*this, displayOpacity);

        // The parent displays the balloon but does not own it, and addChildComponent leaves it
        // hidden for the fade-in to show.
        if (displayParent != nullptr)
            displayParent->addChildComponent (*valueBalloon);
    }

    refreshValueBalloon();
}

void WendleKnob::createValuePopup()
{
    valuePopup = std::make_unique<PopupDisplayComponent> (*this, displayOpacity);
    // Replaces the placement that the popup's constructor took from the look-and-feel.
    valuePopup->setAllowedPlacement (popupPlacement);

    // The parent comes before the placing, since a bubble with a parent is placed in that parent's
    // coordinates.
    if (displayParent != nullptr)
        displayParent->addChildComponent (*valuePopup);

    valuePopup->setVisible (true);
    valuePopup->updatePosition (getCurrentValueText());
}

void WendleKnob::refreshValueBalloon()
{
    valueBalloon->updatePosition (getCurrentValueText());
    // Also on a balloon that is already shown: the fade-in stops a hide timer
    // left from the last release, which would otherwise hide the balloon
    // while the knob is held again.
    valueBalloon->fadeIn();
}

void WendleKnob::startTypeInHideTimer (int milliseconds)
{
    if (editValueEnabled && typeInBalloon != nullptr)
        typeInBalloon->startTimer (milliseconds);
}

void WendleKnob::openTypeInBalloon()
{
    if (parameter == nullptr)
        return;

    if (typeInBalloon == nullptr)
    {
        typeInBalloon = std::make_unique<WendleSphereEditValueKnob> (*this, displayOpacity);

        if (displayParent != nullptr)
            displayParent->addChildComponent (*typeInBalloon);
    }

    // Placed before the fade starts: the fade ends on the bounds it started with.
    typeInBalloon->showWithText (parameter->getText (parameter->getValue(), typeInTextLength));
    typeInBalloon->fadeIn();

    auto& editor = typeInBalloon->editor;
    editor.moveCaretToEnd();

    // Without a displayParent, or with a hidden one, the editor is not on screen and cannot take
    // the focus.
    if (editor.isShowing())
        editor.grabKeyboardFocus();
}
} // namespace wendle
