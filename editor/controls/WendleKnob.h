#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/parameters/ParameterName.h"

namespace wendle
{
class WendleParameterChoice;

/** The editor's rotary control: a Slider that draws one frame of a vertical
        filmstrip, bound to one parameter.

        The knob never writes its parameter while dragging or wheeling: every
        mouse change goes through the Slider machinery, and the plug-in
        window's Slider::Listener turns drag start, value change and drag end
        into the parameter's change gestures. Only the type-in balloon writes
        the parameter directly. While touched, the knob shows its value in one
        of its displays (see DisplayStyle); a right click opens its context
        menu (edit value, parameter lock). Lock changes and every mouse enter
        go to the window as action messages. */
class WendleKnob : public juce::Slider,
                   public juce::ActionBroadcaster,
                   public juce::Label::Listener,
                   public juce::MultiTimer
{
public:
    class PopupDisplayComponent;
    class WendleSphereKnob;
    class WendleSphereEditValueKnob;

    /** Which value display the knob uses. */
    enum DisplayStyle
    {
        /** A label under the frame: the name, the value while hovered; double-click edits it. */
        labelStyle = 0,
        /** A bubble with an arrow showing the value while touched. */
        popupStyle = 1,
        /** A fading balloon above the knob showing the value while touched or wheeled. */
        balloonStyle = 2,
        /** No display, and nothing lockable or editable. */
        plainStyle = 3
    };

    /** Characters asked of the parameter for the value displays, the
            type-in balloon and the name. */
    static constexpr int valueTextLength = 4;
    static constexpr int typeInTextLength = 12;
    static constexpr int nameLength = parameterNameLength;

    explicit WendleKnob (const juce::String& knobName);
    ~WendleKnob() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    /** Only hands the effective look-and-feel to the menu: the knob has no
            value box or buttons for the Slider to rebuild. */
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    /** The parameter's text of the value, at most 4 characters asked; "na" without one. */
    juce::String getTextFromValue (double value) override;

    void labelTextChanged (juce::Label* label) override;
    void editorShown (juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden (juce::Label* label, juce::TextEditor& editor) override;

    /** Timer 0 keeps the label style's text; other ids are ignored. */
    void timerCallback (int timerID) override;

    /** Binds the knob to a parameter (null: a plain 0..1 control), sets the
            strip and places the knob at (x, y) at the current scale. */
    void attachParameter (juce::RangedAudioParameter* parameterToAttach,
                          const juce::Image& strip,
                          int frameCount,
                          int x,
                          int y);

    /** Stores the strip of frameCount frames stacked vertically; a null
            image leaves no frames. */
    void setFilmstrip (const juce::Image& strip, int frameCount);

    /** Bounds from the frame size divided by scaleFactor; the last three
            arguments matter in label style only. */
    void setKnobBounds (int x, int y, int extraWidth, int newLabelX, int newLabelRowHeight);

    /** Takes the parameter's value unless a drag is going on, without
            notification, and only when it differs. */
    void syncFromParameter();

    /** The label's text becomes the value's text, without notification. */
    void updateValueText();

    /** The knob's lock rule: a lockable knob takes the flag (and randomLocked)
            and shows its padlock to match; any other hides it. A random-lockable
            knob's randomLocked always follows. */
    void setLocked (bool shouldBeLocked);

    /** In label style with showNameWhenIdle: the name, unless the knob or
            its label is in use. */
    void showNameIfIdle();

    /** Stores a non-null parameter and its name, leaving range and value alone. */
    void setParameter (juce::RangedAudioParameter* newParameter);
    void setKnobRange (double minimum, double maximum, double interval);
    /** The parameter's normalised value for a text; 0 without a parameter. */
    float getValueForParameterText (const juce::String& text);

    /** Clears and rebuilds contextMenu. */
    void showContextMenu();
    /** The menu's completion, dropped when the knob no longer exists. */
    juce::ModalComponentManager::Callback* makeContextMenuCallback();
    static void contextMenuCallback (int result, WendleKnob* knob);
    void onContextMenuResult (int result);

    /** Shift-click and "Edit Value": the type-in balloon with the parameter's
            text, focused, caret at the end. */
    void openTypeInBalloon();

    int scaleFactor = 1;
    /** The menu targets the grandparent instead of the knob. */
    bool menuOnGrandparent = false;
    bool isDragging = false;
    bool editValueEnabled = false;
    /** 0 or less: the larger of 50 and the knob width. */
    int editBalloonWidth = -1;
    bool lockable = false;
    bool locked = false;
    /** Shown exactly while the knob is visible and locked; the owner places it. */
    juce::ImageComponent lockIcon { {} };
    juce::Image lockImage;
    bool randomLockable = false;
    bool randomLocked = false;
    bool midiLearnEnabled = false;
    /** 0 idle, 1 learning, 2 learned. */
    int midiLearnState = 0;
    bool midiLearnRemoved = false;
    int midiLearnCC = -1;
    int frameWidth = 0;
    int frameHeight = 0;
    float frameOffsetX = 0.0f;
    float labelX = 0.0f;
    float labelRowHeight = 10.0f;
    bool leftHandedMouse = false;
    juce::Image filmstrip;
    int numFrames = 0;
    int lastFrameIndex = 0;
    /** The Slider's maximum - minimum. */
    double rangeLength = 1.0;
    int labelEditorWidth = 70;
    bool showNameWhenIdle = false;
    juce::PopupMenu contextMenu;
    juce::String parameterName;
    juce::Label nameLabel;
    juce::Font labelFont;
    juce::RangedAudioParameter* parameter = nullptr;
    int displayStyle = popupStyle;
    float displayOpacity = 0.95f;
    int popupDistance = 10;
    int popupArrowSize = 15;
    std::unique_ptr<PopupDisplayComponent> valuePopup;
    std::unique_ptr<WendleSphereKnob> valueBalloon;
    std::unique_ptr<WendleSphereEditValueKnob> typeInBalloon;
    float balloonOffsetX = 0.0f;
    /** Added to the knob's bottom. */
    float balloonOffsetY = 0.0f;
    /** Where the displays are added as children; not owned. */
    juce::Component* displayParent = nullptr;
    /** BubbleComponent placements allowed for the popup (1 above, 2 below, 4 left, 8 right). */
    int popupPlacement = 15;
    /** The frame follows linkedParameter's index rather than the Slider. */
    bool useLinkedFrame = false;
    WendleParameterChoice* linkedParameter = nullptr;

private:
    enum
    {
        labelTimer = 0
    };

    int getFrameIndex();
    juce::String getCurrentValueText();
    juce::Rectangle<int> getLabelBounds() const;
    /** Shows the value in the popup or the balloon, creating it on first use. */
    void showValue();
    void createValuePopup();
    void refreshValueBalloon();
    void startTypeInHideTimer (int milliseconds);
    bool offersContextMenu() const;
    /** Ends the Slider's drag of a press it still holds, with its drag end. */
    void endSliderPress (const juce::MouseEvent& event);
    bool isInUse();

    /** The press went to the Slider, so its drags may turn the knob. */
    bool sliderOwnsPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WendleKnob)
};
} // namespace wendle
