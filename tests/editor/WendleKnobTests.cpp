/*
 * Drives a WendleKnob through attaching, painting, wheel and mouse input, its context menu,
 * locking and its floating displays, and checks bounds, painted pixels, logged events and timer
 * intervals. Two fixtures share a bench that supplies the processor, the host component and the
 * filmstrips. The first calls the knob's handlers directly; the second puts the host on the
 * desktop, so that balloons can fade and hide. Values set on the knob stay apart from the
 * parameter, which reaches the knob through attaching or syncFromParameter. Messages have to be
 * pumped before asynchronous notifications can be checked, and JUCE's modifier state is global, so
 * tests that change it must clear it.
 */
#include "editor/controls/ControlMenu.h"
#include "editor/controls/KnobTypeInBalloon.h"
#include "editor/controls/KnobValueBalloon.h"
#include "editor/controls/KnobValuePopup.h"
#include "editor/controls/WendleKnob.h"
#include "tests/editor/ControlsTestSupport.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/KnobTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using wendle::ControlMenuItem;
using wendle::WendleKnob;

juce::MouseWheelDetails wheel (float deltaX, float deltaY, bool reversed = false)
{
    // Value-initialised, so the smooth and inertial flags, which no caller sets, are false rather
    // than indeterminate.
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    return details;
}

/** Each wheel event needs its own time: the Slider drops a repeated one. */
juce::MouseEvent wheelEvent (juce::Component& component, int sequence)
{
    // Two calls within one millisecond read the same clock value, so the caller passes a number
    // that grows with each event: readings of 1000 and 1000 with sequences 1 and 2 become 1001 and
    // 1002.
    const auto time = juce::Time (juce::Time::currentTimeMillis() + sequence);
    // The modifiers are empty and the click count is 0, so the event describes a wheel turn with
    // no button held.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, time, { 5.0f, 5.0f }, time, 0, false);
}

// Fixture for tests that need no window on screen. It leaves the knob unattached, so that a test
// can check the bare state first or choose its own parameter, strip and scale.
class KnobTest : public ::testing::Test
{
protected:
    // Runs before the members are destroyed, so a menu left open by a test goes away while the
    // knob it belongs to still exists.
    void TearDown() override { test::closeAllModals(); }

    void attachCutoffAtScaleOne()
    {
        bench.host.addAndMakeVisible (knob);
        // Relies on the constructor's scaleFactor of 1: the 132-pixel frames then give a knob of
        // 132 by 132 at (10, 20), one screen pixel for each strip pixel.
        knob.attachParameter (bench.processor.filterCutoff, bench.strip (SharedData::largeKnobSlot), 129, 10, 20);
    }

    void attachSpheres()
    {
        bench.attachLikeThePanel (knob, bench.processor.spheres, SharedData::spheresKnobSlot, 10, 353, 161);
        // The link and the flag belong together: with both set, the painted frame comes from the
        // parameter's index and not from the Slider's position.
        knob.linkedParameter = bench.processor.spheres;
        knob.useLinkedFrame = true;
    }

    // Declared before the knob and so destroyed after it; the knob can leave the host and let go
    // of the processor's parameters while both still exist.
    test::KnobBench bench;
    WendleKnob knob { {} };
    test::SliderLog sliderLog;
    test::ActionRecorder actions;
};

TEST_F (KnobTest, ConstructorDefaults)
{
    EXPECT_EQ (knob.scaleFactor, 1);
    EXPECT_EQ (knob.displayStyle, WendleKnob::popupStyle);
    EXPECT_FLOAT_EQ (knob.displayOpacity, 0.95f);
    EXPECT_EQ (knob.popupDistance, 10);
    EXPECT_EQ (knob.popupArrowSize, 15);
    EXPECT_EQ (knob.popupPlacement, 15);
    // Not a width but a mode. The type-in balloon test gets 50 pixels from it for a 40-pixel knob,
    // while 0 takes the knob's own width and 70 is used as it stands.
    EXPECT_EQ (knob.editBalloonWidth, -1);
    EXPECT_EQ (knob.labelEditorWidth, 70);
    EXPECT_FLOAT_EQ (knob.labelRowHeight, 10.0f);
    // MIDI controller numbers run from 0 to 127, so -1 cannot be mistaken for a learned
    // controller.
    EXPECT_EQ (knob.midiLearnCC, -1);
    // The flags are joined with OR, so a single one that starts set fails the check. Attaching a
    // parameter is what turns the lockable and edit flags on.
    EXPECT_FALSE (knob.lockable || knob.locked || knob.randomLockable || knob.randomLocked || knob.editValueEnabled);
    EXPECT_EQ (knob.lockImage.getWidth(), 64);
    EXPECT_EQ (knob.labelFont.getTypefaceName(), "WendleKnob");
    EXPECT_FLOAT_EQ (knob.labelFont.getHeight(), 14.0f);
    EXPECT_EQ (knob.getNumChildComponents(), 0) << "no value box over the frame";
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    // Without a parameter there is nothing to format the value, and this fixed text stands in.
    EXPECT_EQ (knob.getTextFromValue (0.3), "na");
}

TEST_F (KnobTest, AttachingBindsRangeValueDefaultAndFlags)
{
    attachCutoffAtScaleOne();
    EXPECT_EQ (knob.parameter, bench.processor.filterCutoff);
    EXPECT_EQ (knob.parameterName, "Filter Cutoff");
    EXPECT_EQ (knob.getTitle(), "Filter Cutoff");
    // Compared with a tolerance because the parameter holds a float, while the Slider holds a
    // double that it has snapped to its own interval.
    EXPECT_NEAR (knob.getValue(), bench.processor.filterCutoff->getValue(), 1e-6);
    EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), bench.processor.filterCutoff->getDefaultValue());
    EXPECT_TRUE (knob.lockable && knob.editValueEnabled && knob.randomLockable);
    EXPECT_EQ (knob.numFrames, 129);
    // The highest index, one less than the frame count: frames 0 to 128 for a strip of 129.
    EXPECT_EQ (knob.lastFrameIndex, 128);
    EXPECT_EQ (knob.frameWidth, 132);
    EXPECT_EQ (knob.frameHeight, 132);
    // The default of 10 is dropped on attaching in the popup style, which has no name row; the
    // label style test keeps its 10.
    EXPECT_FLOAT_EQ (knob.labelRowHeight, 0.0f);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (10, 20, 132, 132));
    // The knob's text is the parameter's own text with a maximum length of 4, so both must be
    // asked with the same limit to agree.
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), bench.processor.filterCutoff->getText ((float) knob.getValue(), 4));
    EXPECT_EQ (knob.getNumChildComponents(), 0);

    knob.scaleFactor = 2;
    // The bounds are worked out again from the new scale: 132 / 2 = 66. The position is passed
    // back unchanged and is not divided, so the knob stays at (10, 20).
    knob.setKnobBounds (knob.getX(), knob.getY(), 0, 0, 0);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (10, 20, 66, 66));

    // The Spheres choice: interval 1 / 10, so a drag stops at 0.0, 0.1, ... 1.0.
    WendleKnob spheres { {} };
    // The Slider's step is one tenth although the ten choices lie one ninth apart. The two grids
    // meet only at 0 and 1, which is why later tests have to tell the Slider's value from the
    // parameter's index.
    spheres.attachParameter (bench.processor.spheres, bench.strip (SharedData::spheresKnobSlot), 10, 0, 0);
    EXPECT_DOUBLE_EQ (spheres.getInterval(), 0.1);

    // The plain style takes part in nothing.
    WendleKnob plain { {} };
    // Set before attachParameter, which is where the flags checked below are decided from the
    // style.
    plain.displayStyle = WendleKnob::plainStyle;
    plain.attachParameter (bench.processor.mix, bench.strip (SharedData::largeKnobSlot), 129, 0, 0);
    EXPECT_FALSE (plain.lockable || plain.editValueEnabled || plain.randomLockable);
}

TEST_F (KnobTest, WithoutAParameterItIsAPlainControl)
{
    // A null parameter, a null image and no frames are valid input together: the knob falls back
    // to the middle value 0.5 and a step of 0.001.
    knob.attachParameter (nullptr, {}, 0, 3, 4);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_DOUBLE_EQ (knob.getInterval(), 0.001);
    EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), 0.5);
    EXPECT_EQ (knob.getTextFromValue (0.5), "na");
    EXPECT_EQ (knob.numFrames, 0);
    // Stays at 0 and does not become -1, so it remains usable as an upper limit when there are no
    // frames.
    EXPECT_EQ (knob.lastFrameIndex, 0);
    EXPECT_FALSE (knob.lockable);
    EXPECT_FLOAT_EQ (knob.getValueForParameterText ("12"), 0.0f);

    // A null strip draws nothing; a strip claimed to have no frames is no strip.
    knob.setSize (20, 20);
    const auto painted = test::renderComponent (knob);
    EXPECT_EQ (painted.getPixelAt (10, 10).getAlpha(), 0);
    // The image is a real one and only the count is 0. The knob discards both, so a non-null
    // filmstrip comes with at least one frame.
    knob.setFilmstrip (bench.strip (SharedData::smallKnobSlot), 0);
    EXPECT_TRUE (knob.filmstrip.isNull());
    EXPECT_EQ (knob.numFrames, 0);
}

TEST_F (KnobTest, PaintedFrameTruncatesAndReachesTheLastOnlyAtTheMaximum)
{
    attachCutoffAtScaleOne();

    // The frame is the whole part of value times 128. 0.999 gives 127.87 and so frame 127, and
    // half a step, 0.5 / 128, still gives frame 0. Rounding to nearest would show the last frame
    // before the knob reaches its end.
    const std::pair<double, int> cases[] = {
        { 0.0, 0 },
        { 1.0, 128 },
        { 0.999, 127 },
        { 0.5, 64 },
        { 0.5 / 128.0, 0 },
        { 1.0 / 128.0, 1 },
        { 0.25, 32 },
    };

    for (const auto& [value, frame] : cases)
    {
        knob.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (test::paintedFrameIndex (knob), frame) << value;
    }
}

TEST_F (KnobTest, SpheresFrameFollowsTheParameterIndexNotTheSlider)
{
    attachSpheres();
    // The panel's placing is replaced by full scale, and setKnobBounds must follow for the new
    // scale to reach the bounds. The strip's frames are then painted at their own size, which
    // suits a comparison by frame.
    knob.scaleFactor = 1;
    knob.setKnobBounds (knob.getX(), knob.getY(), 0, 0, 0);

    struct Case
    {
        float parameterValue;
        double sliderValue;
        int frame;
    };

    // The index is the parameter's value times 9, rounded to nearest with ties to even: 0.6 gives
    // 5.4 and so frame 5. The last two rows set the Slider against the parameter; if the Slider
    // counted, they would paint 9 and 0 instead of 4 and 9.
    const Case cases[] = {
        { 0.5f, 0.5, 4 }, // 4.5 rounds to the even index
        { 0.0f, 0.0, 0 },
        { 1.0f, 1.0, 9 },
        { 0.6f, 0.6, 5 },
        { 0.5f, 1.0, 4 }, // the Slider elsewhere
        { 1.0f, 0.0, 9 },
    };

    for (const auto& c : cases)
    {
        bench.processor.spheres->setValueNotifyingHost (c.parameterValue);
        // Set after the parameter, so that the Slider holds the row's value at the moment of
        // painting whatever the parameter change has set off.
        knob.setValue (c.sliderValue, juce::dontSendNotification);
        EXPECT_EQ (test::paintedFrameIndex (knob), c.frame) << c.parameterValue << " " << c.sliderValue;
    }
}

TEST_F (KnobTest, ScaleTwoDrawsTheWholeFrameAtHalfSize)
{
    bench.attachLikeThePanel (knob, bench.processor.mix, SharedData::largeKnobSlot, 129, 353, 253);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (353, 253, 66, 66));

    knob.setValue (1.0, juce::dontSendNotification);
    const auto painted = test::renderComponent (knob);
    // Frames are stacked downwards, so the last one starts at 128 * 132 = 16896 pixels. It is
    // scaled down here independently of the knob, to give something to compare its painting with.
    const auto reference = bench.strip (SharedData::largeKnobSlot).getClippedImage ({ 0, 128 * 132, 132, 132 }).rescaled (66, 66, juce::Graphics::highResamplingQuality);

    int far = 0;

    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 66; ++x)
        {
            const auto a = painted.getPixelAt (x, y), b = reference.getPixelAt (x, y);
            // Counts pixels whose alpha differs by more than a quarter of the range. Two ways of
            // resampling can disagree a little along edges, so small differences are let through.
            far += std::abs ((int) a.getAlpha() - (int) b.getAlpha()) > 64 ? 1 : 0;
        }

    // The limit is 4356 / 50 = 87 in whole numbers, so up to 86 pixels, about 2 percent, may
    // differ. A wrong frame, or a crop in place of scaling, would show up as a larger area.
    EXPECT_LT (far, 66 * 66 / 50) << "the painting is the last frame, scaled down";
    // The folder must exist before the stream is opened, because opening a file for writing does
    // not create its parent folder.
    test::getArtefactsFolder().createDirectory();
    juce::PNGImageFormat png;
    juce::FileOutputStream out (test::getArtefactsFolder().getChildFile ("knob-scale-2.png"));
    // A FileOutputStream on an existing file starts at its end. Going back to 0 and truncating
    // replaces the image of an earlier run instead of adding a second one after it.
    out.setPosition (0);
    out.truncate();
    png.writeImageToStream (painted, out);
}

TEST_F (KnobTest, DiscreteWheelStepsWrapAndSnap)
{
    attachSpheres();
    knob.addListener (&sliderLog);

    // One wheel notch: the Slider's value before, the wheel's input and the value expected after.
    // The stepping is done in ninths, so 1.0 turned up gives 9 + 1 = 10 ninths, beyond the last
    // index, and wraps to 0.0. Only the sign of deltaY matters, not its size, and a reversed wheel
    // swaps the direction.
    struct Step
    {
        double before;
        float deltaY;
        bool reversed;
        double after;
    };

    // Steps of 1/9 from the Slider's value, then the Slider's 0.1 snapping.
    const Step steps[] = {
        { 0.5, 1.0f, false, 0.7 }, // 5.5 ninths round away from zero: 6/9, snapped
        { 0.7, 1.0f, false, 0.8 }, // 7.3 ninths: 7/9
        { 0.5, -1.0f, false, 0.4 }, // 3.5 ninths: 4/9, snapped
        { 1.0, 1.0f, false, 0.0 }, // past the maximum: the minimum
        { 0.0, -1.0f, false, 1.0 }, // below the minimum: the maximum
        { 0.0, 0.0f, false, 1.0 }, // deltaY 0 steps down
        { 0.5, 1.0f, true, 0.4 }, // reversed: down
        { 0.0, -1.0f, true, 0.1 }, // reversed: up, 1/9 snapped
    };

    int sequence = 0;

    for (const auto& step : steps)
    {
        knob.setValue (step.before, juce::dontSendNotification);
        // Cleared after the value has been set, so the counts below belong to the wheel event
        // alone.
        sliderLog.events.clear();
        knob.mouseWheelMove (wheelEvent (knob, ++sequence), wheel (0.0f, step.deltaY, step.reversed));
        EXPECT_NEAR (knob.getValue(), step.after, 1e-9) << step.before << " " << step.deltaY << " " << step.reversed;
        // Read straight after the call with no messages pumped, so the value change has to be sent
        // synchronously.
        EXPECT_EQ (sliderLog.count ("value"), step.before == step.after ? 0 : 1);
        EXPECT_EQ (sliderLog.count ("start") + sliderLog.count ("end"), 0) << "no drag";
    }
}

TEST_F (KnobTest, ContinuousWheelUsesTheSlidersOwnStepInOneDrag)
{
    bench.attachLikeThePanel (knob, bench.processor.mix, SharedData::largeKnobSlot, 129, 353, 253);
    knob.addListener (&sliderLog);
    knob.setValue (0.5, juce::dontSendNotification);

    knob.mouseWheelMove (wheelEvent (knob, 1), wheel (0.0f, 0.5f));
    // The Slider moves by 0.15 of its range for a deltaY of 1, so 0.5 adds 0.075 and gives 0.575.
    // Unlike on a discrete knob, the size of deltaY counts here.
    EXPECT_NEAR (knob.getValue(), 0.5 + 0.5 * 0.15, 1e-6);
    // The order matters as much as the count: the change lies between a start and an end, so a
    // listener that opens an edit on start and closes it on end sees a complete one.
    EXPECT_EQ (sliderLog.events, juce::StringArray ("start", "value 0.5750", "end"));

    knob.mouseWheelMove (wheelEvent (knob, 2), wheel (0.0f, 0.5f, true));
    EXPECT_NEAR (knob.getValue(), 0.5, 1e-6) << "a reversed wheel turns back";
    // The knob has been set to 0.5, then 0.575, then 0.5 again, and the parameter still has its
    // 1.0. Passing a change on is left to whoever listens to the knob.
    EXPECT_FLOAT_EQ (bench.processor.mix->getValue(), 1.0f) << "the knob never writes its parameter";
}

TEST_F (KnobTest, MadeMouseSequencesNeverNestTheSlidersDrags)
{
    bench.attachLikeThePanel (knob, bench.processor.delayFeedback, SharedData::largeKnobSlot, 129, 193, 335);
    knob.addListener (&sliderLog);

    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
    const auto at = juce::Point<float> (30.0f, 30.0f);
    int wheelSequence = 0;

    const auto down = [&] (juce::ModifierKeys mods)
    {
        // The global state is set as well as the event's modifiers, since code may ask for either;
        // with the two in disagreement, an alt-press could be taken for a plain one.
        juce::ModifierKeys::currentModifiers = mods;
        knob.mouseDown (test::makeMouseEvent (knob, at, mods));
    };
    const auto up = [&]
    {
        // Cleared before mouseUp is sent, as the button is no longer down when a release is
        // delivered.
        juce::ModifierKeys::currentModifiers = {};
        knob.mouseUp (test::makeMouseEvent (knob, at));
    };
    const auto doubleClick = [&]
    { knob.mouseDoubleClick (test::makeMouseEvent (knob, at)); };
    const auto wheelUp = [&]
    { knob.mouseWheelMove (wheelEvent (knob, ++wheelSequence), wheel (0.0f, 0.5f)); };

    // A made series of handler calls with the exact log it must leave. In each log a start is
    // closed by an end before the next start comes, even where presses overlap.
    struct Sequence
    {
        const char* name;
        std::function<void()> run;
        juce::StringArray expected;
    };

    // In the alt-press row the second press first ends the running drag, then resets the value in
    // a drag of its own: start, end, start, value, end. The release that follows adds nothing,
    // because no drag is open any more. Wheel notches during a press leave no trace at all, so
    // they can neither open a second drag nor change the value.
    const Sequence sequences[] = {
        { "a double click as X delivers it", [&]
          { down (left); up(); down (left); up(); doubleClick(); },
          { "start", "end", "start", "end", "start", "value 0.5000", "end" } },
        { "a double click delivered while the second press is held", [&]
          { down (left); up(); down (left); doubleClick(); up(); },
          { "start", "end", "start", "end", "start", "value 0.5000", "end" } },
        { "a second press before the first release", [&]
          { down (left); down (left); up(); },
          { "start", "end", "start", "end" } },
        { "an alt-press while a press is held", [&]
          { down (left); down (left.withFlags (juce::ModifierKeys::altModifier)); up(); },
          { "start", "end", "start", "value 0.5000", "end" } },
        { "wheel notches while a press is held", [&]
          { down (left); wheelUp(); wheelUp(); up(); },
          { "start", "end" } },
        { "a right press while a press is held", [&]
          { down (left); down (right); up(); },
          { "start", "end" } },
        { "a shift-press while a press is held", [&]
          { down (left); down (left.withFlags (juce::ModifierKeys::shiftModifier)); up(); },
          { "start", "end" } },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.name);
        // Away from the default of 0.5, so that a reset is a real change and logs its value; from
        // 0.5 there would be nothing to report.
        knob.setValue (0.8, juce::dontSendNotification);
        sliderLog.events.clear();

        sequence.run();
        // Done before the log is compared, so an event set off by closing a menu would count too,
        // and nothing modal is carried into the next sequence.
        test::closeAllModals();

        EXPECT_EQ (sliderLog.events.joinIntoString (","), sequence.expected.joinIntoString (","));
        // A flag left set would stop syncFromParameter from following the parameter from then on.
        EXPECT_FALSE (knob.isDragging);
    }

    juce::ModifierKeys::currentModifiers = {};
}

TEST_F (KnobTest, SyncWaitsForTheDragAndThenAdoptsSilently)
{
    bench.attachLikeThePanel (knob, bench.processor.delayFeedback, SharedData::largeKnobSlot, 129, 193, 335);
    knob.addListener (&sliderLog);

    bench.processor.delayFeedback->setValueNotifyingHost (0.8f);
    // Set by hand to stand for a drag in progress. Without this hold, an update of the parameter
    // would pull the knob away from the user's mouse.
    knob.isDragging = true;
    knob.syncFromParameter();
    EXPECT_NEAR (knob.getValue(), 0.5, 1e-6) << "a drag is going on";

    knob.isDragging = false;
    knob.syncFromParameter();
    EXPECT_NEAR (knob.getValue(), 0.8, 1e-6);
    // The label is refreshed together with the value, even though no listener hears of the change.
    EXPECT_EQ (knob.nameLabel.getText(), bench.processor.delayFeedback->getText (0.8f, 4));
    // Gives an asynchronous notification time to arrive; an empty log checked at once would not
    // show that none had been posted.
    test::pumpMessages (30);
    EXPECT_TRUE (sliderLog.events.isEmpty()) << "no value-change notification";

    // Nothing changed: the value the Slider holds is the parameter's, snapped
    // to the Slider's interval (a continuous knob's 1 / 2147483647 moves 0.5
    // a little; the Spheres parameter's 4/9 sits between the steps 0.4 and
    // 0.5), so the knob is left alone.
    const auto settled = knob.getValue();
    knob.syncFromParameter();
    // Compared exactly on purpose: a repeated sync must not shift the value by even a rounding
    // error.
    EXPECT_EQ (knob.getValue(), settled);

    WendleKnob spheres { {} };
    spheres.attachParameter (bench.processor.spheres, bench.strip (SharedData::spheresKnobSlot), 10, 0, 0);
    // The parameter's 4/9 is 0.444, which the tenths grid turns into 0.4. Comparing the unsnapped
    // 0.444 with 0.4 would see a difference on each sync, although nothing had changed.
    EXPECT_DOUBLE_EQ (spheres.getValue(), 0.4);
    spheres.addListener (&sliderLog);
    spheres.syncFromParameter();
    EXPECT_DOUBLE_EQ (spheres.getValue(), 0.4);
    test::pumpMessages (30);
    EXPECT_TRUE (sliderLog.events.isEmpty());
}

TEST_F (KnobTest, ContextMenuTreeAsThePanelBuildsIt)
{
    bench.attachLikeThePanel (knob, bench.processor.filterCutoff, SharedData::largeKnobSlot, 129, 55, 190);

    knob.showContextMenu();
    // The description gives an item as its text and result number, a separator as dashes and a
    // submenu in braces, so one string fixes the order, the numbers and the nesting.
    EXPECT_EQ (test::describeMenu (knob.contextMenu), "Edit Value:8,---,Parameter Lock{Lock:1,---,Lock All:3,Unlock All:4}");

    const auto items = test::getMenuItems (knob.contextMenu);
    // The separator counts as an item, which puts the Parameter Lock submenu at index 2. In the
    // submenu, likewise, Lock All and Unlock All are at 2 and 3.
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0]->image, nullptr);
    ASSERT_NE (items[2]->subMenu, nullptr);
    const auto lockItems = test::getMenuItems (*items[2]->subMenu);
    ASSERT_EQ (lockItems.size(), 4u);
    ASSERT_NE (lockItems[0]->image, nullptr) << "open padlock with Lock";
    EXPECT_EQ (lockItems[2]->image, nullptr);
    EXPECT_EQ (lockItems[3]->image, nullptr);
    // Kept as a copy, because the menu is built anew below and the item pointers taken so far must
    // not be used after that.
    const auto openBounds = lockItems[0]->image->getDrawableBounds();

    knob.setLocked (true);
    knob.showContextMenu();
    EXPECT_EQ (test::describeMenu (knob.contextMenu), "Edit Value:8,---,Parameter Lock{Unlock:2,---,Lock All:3,Unlock All:4}");
    const auto lockedItems = test::getMenuItems (*test::getMenuItems (knob.contextMenu)[2]->subMenu);
    ASSERT_NE (lockedItems[0]->image, nullptr);
    // Different drawing bounds are enough to tell the two padlocks apart without rendering either.
    EXPECT_NE (lockedItems[0]->image->getDrawableBounds(), openBounds) << "the closed padlock with Unlock";
}

TEST_F (KnobTest, ContextMenuWithMidiLearnStates)
{
    // A row of -1 in learnState switches MIDI learn off, through the comparison with 0 below.
    // Otherwise 0 offers learning, 1 offers to stop it and 2 offers to remove the learned
    // controller.
    struct Case
    {
        bool editValue, lockable;
        int learnState;
        const char* menu;
    };

    // The learn submenu brings a separator after it even when nothing follows, while Edit Value
    // alone has none. With no entries enabled the menu is empty.
    const Case cases[] = {
        { true, true, 0, "Edit Value:8,---,MIDI Learn{Learn...:5},---,Parameter Lock{Lock:1,---,Lock All:3,Unlock All:4}" },
        { false, false, 1, "MIDI Learn{Learning...:5-,Stop Learning:6},---" },
        { true, false, 2, "Edit Value:8,---,MIDI Learn{Remove CC(74):7},---" },
        { true, false, -1, "Edit Value:8" },
        { false, false, -1, "" },
    };

    for (const auto& c : cases)
    {
        WendleKnob menuKnob { {} };
        menuKnob.editValueEnabled = c.editValue;
        menuKnob.lockable = c.lockable;
        menuKnob.midiLearnEnabled = c.learnState >= 0;
        menuKnob.midiLearnState = c.learnState;
        // Set in each row, but the number appears in the menu only in state 2, as CC(74).
        menuKnob.midiLearnCC = 74;
        menuKnob.showContextMenu();
        EXPECT_EQ (test::describeMenu (menuKnob.contextMenu), c.menu);
    }
}

/** An icon drawn 32 pixels high. */
juce::Image drawIcon (const juce::Drawable& icon)
{
    // The centred placement keeps the icon's proportions, and the fixed canvas of 28 by 32 lets
    // two icons be compared pixel by pixel.
    return test::renderInto (28, 32, [&icon] (juce::Graphics& g)
                             { icon.drawWithin (g, { 0.0f, 0.0f, 28.0f, 32.0f }, juce::RectanglePlacement::centred, 1.0f); });
}

/** The colours of an icon's fully opaque pixels. */
juce::Array<juce::uint32> opaqueColours (const juce::Drawable& icon)
{
    // Only pixels with alpha 255 are collected. Edge pixels are partly transparent, and reading
    // their colour back brings rounding that would add near-duplicates; an icon in one colour
    // gives an array of one.
    const auto drawn = drawIcon (icon);
    juce::Array<juce::uint32> colours;

    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            if (drawn.getPixelAt (x, y).getAlpha() == 255)
                colours.addIfNotAlreadyThere (drawn.getPixelAt (x, y).getARGB());

    return colours;
}

TEST_F (KnobTest, PadlockIconsTakeTheKnobsLabelTextColour)
{
    bench.attachLikeThePanel (knob, bench.processor.filterCutoff, SharedData::largeKnobSlot, 129, 55, 190);

    // Builds the menu again at each call, so the icon has the colour and lock state of that
    // moment. The reference points into the knob's menu and holds until the next build, so callers
    // use it at once.
    const auto firstLockItemIcon = [this]() -> const juce::Drawable&
    {
        knob.showContextMenu();
        return *test::getMenuItems (*test::getMenuItems (knob.contextMenu)[2]->subMenu)[0]->image;
    };

    // The look-and-feel's label colour, then the knob's own.
    EXPECT_EQ (opaqueColours (firstLockItemIcon()), juce::Array<juce::uint32> { 0xff202020 });
    knob.setColour (juce::Label::textColourId, juce::Colour (0xff1080f0));
    EXPECT_EQ (opaqueColours (firstLockItemIcon()), juce::Array<juce::uint32> { 0xff1080f0 });

    // Takes the size from the first image alone, so both must be equally large, as two results of
    // drawIcon are.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    const auto colour = juce::Colour (0xff1080f0);
    const auto open = drawIcon (*wendle::createPadlockIcon (false, colour));
    const auto closed = drawIcon (*wendle::createPadlockIcon (true, colour));
    // If the two padlocks looked alike, the comparisons below would pass with the wrong icon, so
    // the test stops here in that case.
    ASSERT_FALSE (same (open, closed));
    EXPECT_TRUE (same (drawIcon (firstLockItemIcon()), open)) << "Lock shows the open padlock";
    knob.setLocked (true);
    EXPECT_TRUE (same (drawIcon (firstLockItemIcon()), closed)) << "Unlock shows the closed padlock";
}

TEST_F (KnobTest, MenuResultsChangeTheKnobAndSendTheirMessage)
{
    bench.attachLikeThePanel (knob, bench.processor.filterQ, SharedData::largeKnobSlot, 129, 193, 190);
    knob.addActionListener (&actions);

    // A menu result with the state expected after it. The rows run on one knob and build on each
    // other, so their order is part of the test.
    struct Case
    {
        int result;
        bool lockedAfter;
        int learnStateAfter;
        bool removedAfter;
        const char* message;
    };

    // Lock All and Unlock All leave this knob's own lock alone and only send a message, for a
    // listener to act on. The removed flag stays true in the last two rows because 0, a menu
    // closed without a choice, and the unknown 42 change nothing.
    const Case cases[] = {
        { ControlMenuItem::Lock, true, 0, false, "LockParameterUpdate" },
        { ControlMenuItem::Unlock, false, 0, false, "LockParameterUpdate" },
        { ControlMenuItem::LockAll, false, 0, false, "LockParameterAll" },
        { ControlMenuItem::UnlockAll, false, 0, false, "unLockParameterAll" },
        { ControlMenuItem::Learn, false, 1, false, "midiLearning" },
        { ControlMenuItem::StopLearning, false, 0, false, "midiLearnCancel" },
        { ControlMenuItem::RemoveLearnedController, false, 0, true, "removeMidiLearned" },
        { 0, false, 0, true, nullptr },
        { 42, false, 0, true, nullptr },
    };

    for (const auto& c : cases)
    {
        actions.messages.clear();
        WendleKnob::contextMenuCallback (c.result, &knob);
        // Action messages are delivered through the message queue, so they must be pumped before
        // the recorder is read.
        test::pumpMessages (30);

        EXPECT_EQ (knob.locked, c.lockedAfter) << c.result;
        EXPECT_EQ (knob.randomLocked, c.lockedAfter) << c.result;
        EXPECT_EQ (knob.lockIcon.isVisible(), c.lockedAfter) << c.result;
        EXPECT_EQ (knob.midiLearnState, c.learnStateAfter) << c.result;
        EXPECT_EQ (knob.midiLearnRemoved, c.removedAfter) << c.result;
        // A row without a message expects an empty list, and the others exactly one entry, so a
        // message sent twice fails as well.
        EXPECT_EQ (actions.messages, c.message == nullptr ? juce::StringArray() : juce::StringArray (c.message)) << c.result;
    }

    // The table leaves out Edit Value, the result that asks for typed input.
    EXPECT_EQ (knob.typeInBalloon, nullptr) << "no result so far opened the type-in balloon";
}

TEST_F (KnobTest, LockRuleTable)
{
    bench.host.addAndMakeVisible (knob);
    // Added to the host and not to the knob, and hidden at first: the padlock is a sibling of the
    // knob, so hiding the knob does not hide it by itself.
    bench.host.addChildComponent (knob.lockIcon);

    // The two flags and the request, then the state expected. The padlock follows locked, not
    // randomLocked: a knob that is only random-lockable takes the random lock without showing an
    // icon.
    struct Case
    {
        bool lockable, randomLockable, request;
        bool locked, randomLocked, iconShown;
    };

    // The knob starts unlocked with randomLocked false in every row.
    const Case cases[] = {
        { true, true, true, true, true, true },
        { true, true, false, false, false, false },
        { true, false, true, true, true, true },
        { false, true, true, false, true, false }, // random-lockable only: no lock, no padlock
        { false, true, false, false, false, false },
        { false, false, true, false, false, false },
    };

    for (const auto& c : cases)
    {
        knob.lockable = c.lockable;
        knob.randomLockable = c.randomLockable;
        // The fields are written directly, not through setLocked, which obeys the flags just set
        // and could refuse to clear a state left by the row before.
        knob.locked = false;
        knob.randomLocked = false;
        knob.lockIcon.setVisible (false);

        knob.setLocked (c.request);
        EXPECT_EQ (knob.locked, c.locked) << c.lockable << c.randomLockable << c.request;
        EXPECT_EQ (knob.randomLocked, c.randomLocked) << c.lockable << c.randomLockable << c.request;
        EXPECT_EQ (knob.lockIcon.isVisible(), c.iconShown) << c.lockable << c.randomLockable << c.request;
    }

    // The padlock shows exactly while the knob is visible and locked.
    knob.lockable = true;
    knob.setLocked (true);
    knob.setVisible (false);
    EXPECT_FALSE (knob.lockIcon.isVisible());
    // The knob is locked already and this request repeats it while the knob is hidden; the padlock
    // must not appear on its own over an empty place.
    knob.setLocked (true);
    EXPECT_FALSE (knob.lockIcon.isVisible()) << "locking a hidden knob shows no padlock";
    // Showing the knob brings the padlock back from the stored lock state, with no new call to
    // setLocked.
    knob.setVisible (true);
    EXPECT_TRUE (knob.lockIcon.isVisible());
    knob.setLocked (false);
    knob.setVisible (false);
    knob.setVisible (true);
    EXPECT_FALSE (knob.lockIcon.isVisible());

    // Both start as true, so the check below passes only if the call really writes false to them.
    // Clicks then go through the padlock to the knob beneath.
    bool interceptsSelf = true, interceptsChildren = true;
    knob.lockIcon.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf || interceptsChildren);
    EXPECT_TRUE (knob.lockIcon.isAlwaysOnTop());
}

TEST_F (KnobTest, MenuResultAfterTheKnobIsGoneIsDropped)
{
    auto shortLived = std::make_unique<WendleKnob> (juce::String());
    shortLived->lockable = true;
    shortLived->addActionListener (&actions);

    // The test takes ownership here, as JUCE's modal manager would when the menu is shown, and can
    // therefore run the callback at a moment of its choosing.
    std::unique_ptr<juce::ModalComponentManager::Callback> callback (shortLived->makeContextMenuCallback());
    // The knob goes first and the callback outlives it, as when an editor closes with its menu
    // open. The callback must notice this by itself, since it is still called with a valid result.
    shortLived.reset();
    callback->modalStateFinished (ControlMenuItem::Lock);

    // The message for Lock would arrive through the queue, so an empty list means something only
    // after pumping.
    test::pumpMessages (50);
    EXPECT_TRUE (actions.messages.isEmpty());
}
} // namespace

namespace
{
/** JUCE's current modifier state, which the knob reads, for one scope. */
struct ScopedModifiers
{
    explicit ScopedModifiers (juce::ModifierKeys mods) { juce::ModifierKeys::currentModifiers = mods; }
    // Clears the state instead of restoring what was there before, so these scopes must not be
    // nested: the inner one would end the modifiers of the outer.
    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = {}; }
};

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

/** The knob's displays on a window on the desktop, so fades can run through
        their snapshots; the mouse events are made against the knob. */
class KnobDisplaysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bench.host.addToDesktop (0);
        bench.host.setVisible (true);
        // A window may take a while to appear. If it has not done so within 3 seconds, the
        // assertion fails in SetUp, and the test body is not run.
        ASSERT_TRUE (test::pumpMessagesUntil ([this]
                                              { return bench.host.isShowing(); },
                                              3000));
        bench.attachLikeThePanel (knob, bench.processor.filterCutoff, SharedData::largeKnobSlot, 129, 55, 190);
    }

    void TearDown() override
    {
        // The modal components close while the window still exists; the window leaves the desktop
        // next, and the knob and bench are destroyed last.
        test::closeAllModals();
        bench.host.removeFromDesktop();
    }

    juce::MouseEvent event() { return test::makeMouseEvent (knob, { 30.0f, 30.0f }, leftButton); }

    void press()
    {
        // The button counts as held just for the press itself; the state is clear again when the
        // function returns, before the release is sent.
        ScopedModifiers held (leftButton);
        knob.mouseDown (event());
    }

    void release()
    {
        knob.mouseUp (event());
    }

    void click()
    {
        press();
        release();
    }

    void shiftClick()
    {
        ScopedModifiers held (leftButton.withFlags (juce::ModifierKeys::shiftModifier));
        // Press and release share one scope, so shift is still held when the button comes up. This
        // is the gesture the tests use to open the type-in balloon.
        knob.mouseDown (event());
        knob.mouseUp (event());
    }

    static bool settled (juce::ComponentAnimator& animator)
    {
        // Fades are driven by timers, so the messages have to run for one to progress. The result
        // is false if it is still going after 3 seconds, which callers assert on.
        return test::pumpMessagesUntil ([&]
                                        { return ! animator.isAnimating(); },
                                        3000);
    }

    test::KnobBench bench;
    WendleKnob knob { {} };
};

TEST_F (KnobDisplaysTest, ValueBalloonGeometry)
{
    press();
    ASSERT_NE (knob.valueBalloon, nullptr);
    auto& balloon = *knob.valueBalloon;
    EXPECT_EQ (balloon.getParentComponent(), &bench.host);
    EXPECT_TRUE (balloon.isAlwaysOnTop());

    // A text 61 pixels wide over the 66-pixel knob: 82 wide at x - 7, since
    // -15 / 2 truncates toward zero; the top 31 pixels above the knob's.
    juce::String text;

    // Characters of quite different widths. Repeating one of them i times and another j times
    // gives many possible lengths, so a text of 61 pixels can be found without relying on how wide
    // a given string is in the font.
    const juce::String characters ("0.1il '-W");

    for (int a = 0; a < characters.length() && text.isEmpty(); ++a)
        for (int b = 0; b < characters.length() && text.isEmpty(); ++b)
            for (int i = 0; i < 12 && text.isEmpty(); ++i)
                for (int j = 0; j < 12 && text.isEmpty(); ++j)
                {
                    const auto candidate = juce::String::repeatedString (characters.substring (a, a + 1), i)
                                           + juce::String::repeatedString (characters.substring (b, b + 1), j);

                    if ((int) std::ceil (balloon.font.getStringWidthFloat (candidate)) == 61)
                        text = candidate;
                }

    ASSERT_TRUE (text.isNotEmpty()) << "no text of 61 pixels in the balloon's font";
    balloon.updatePosition (text);
    EXPECT_EQ (balloon.getBounds(), juce::Rectangle<int> (55 - 7, 190 - 31, 82, 25));
    // The top is at 190 - 31 = 159 and the height is 25, which puts the bottom at 184 and leaves 6
    // pixels between balloon and knob.
    EXPECT_EQ (balloon.getBottom(), 190 - 6);

    release();
}

TEST_F (KnobDisplaysTest, ValueBalloonPaintsTheBubbleAndTheText)
{
    press();
    auto& balloon = *knob.valueBalloon;
    // A release only starts the hide timer. The balloon object stays, so the reference can be used
    // for the whole test.
    release();

    // The component to colour, the colour id and value, then the fill and text expected. A null
    // component leaves the look-and-feel's colours in place.
    struct Case
    {
        juce::Component* colouredBy;
        int colourId;
        juce::uint32 colour;
        juce::uint32 fill, text;
    };

    // The box takes the knob's own colours, else the look-and-feel's (not a
    // parent's); the text colour is searched up the knob's parents.
    const Case cases[] = {
        { nullptr, 0, 0, 0xf2d2d2d2, 0xff202020 },
        { &knob, juce::BubbleComponent::backgroundColourId, 0xff3060c0, 0xff3060c0, 0xff202020 },
        { &bench.host, juce::BubbleComponent::backgroundColourId, 0xffff0000, 0xf2d2d2d2, 0xff202020 },
        { &bench.host, juce::TooltipWindow::textColourId, 0xffc00000, 0xf2d2d2d2, 0xffc00000 },
    };

    for (const auto& c : cases)
    {
        const auto trace = juce::String::toHexString ((int) c.fill) + " " + juce::String::toHexString ((int) c.text);

        if (c.colouredBy != nullptr)
            c.colouredBy->setColour (c.colourId, juce::Colour (c.colour));

        // Calls paint directly on an image, so the balloon's own alpha, which a fade may be
        // changing, does not enter the colours.
        const auto painted = test::renderInto (balloon.getWidth(), balloon.getHeight(), [&balloon] (juce::Graphics& g)
                                               { balloon.paint (g); });
        const auto middle = balloon.getHeight() / 2;

        // Inside the box, left of the text.
        const auto fill = painted.getPixelAt (4, middle);
        // The tolerances allow for rounding: a translucent pixel is stored premultiplied, so its
        // colour read back can be off by a step.
        EXPECT_NEAR (fill.getAlpha(), juce::Colour (c.fill).getAlpha(), 1) << trace;
        EXPECT_NEAR (fill.getRed(), juce::Colour (c.fill).getRed(), 2) << trace;
        EXPECT_NEAR (fill.getBlue(), juce::Colour (c.fill).getBlue(), 2) << trace;

        // The outline, one pixel thick on the edge of the box inset by one;
        // the corners are round.
        const auto outline = painted.getPixelAt (0, middle);
        EXPECT_NEAR (outline.getRed(), 0x96, 3) << trace;
        EXPECT_GT (outline.getAlpha(), 0x20) << trace;
        EXPECT_LT (outline.getAlpha(), 0x60) << trace;
        EXPECT_EQ (painted.getPixelAt (0, 0).getAlpha(), 0) << trace;
        EXPECT_EQ (painted.getPixelAt (1, 1).getAlpha(), 0) << trace;

        // The text: its darkest opaque stroke is the text colour.
        auto darkest = fill;

        // Only opaque pixels are looked at. The default fill, with an alpha of 0xf2, then drops
        // out and leaves the glyphs; where the fill is opaque, the darker text still wins.
        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
                if (const auto pixel = painted.getPixelAt (x, y); pixel.getAlpha() == 255 && pixel.getPerceivedBrightness() < darkest.getPerceivedBrightness())
                    darkest = pixel;

        const auto text = juce::Colour (c.text);
        EXPECT_NEAR (darkest.getRed(), text.getRed(), 24) << trace;
        EXPECT_NEAR (darkest.getGreen(), text.getGreen(), 24) << trace;
        EXPECT_NEAR (darkest.getBlue(), text.getBlue(), 24) << trace;

        // Removes the override, so the next row starts from the look-and-feel's colours again and
        // not from this row's.
        if (c.colouredBy != nullptr)
            c.colouredBy->removeColour (c.colourId);
    }
}

TEST_F (KnobDisplaysTest, TypeInBalloonWidthAndPlace)
{
    // The balloon is centred by half the difference in width, which is negative when it is the
    // wider one: at scale 2 the large knob is 66 wide, (66 - 70) / 2 = -2, and x becomes 98.
    struct Case
    {
        int editBalloonWidth;
        SharedData::Slot strip;
        int scale;
        juce::Rectangle<int> expected;
    };

    // At (100, 200); the offsets of the panel put the top 31 above the knob.
    const Case cases[] = {
        { -1, SharedData::smallKnobSlot, 1, { 95, 169, 50, 28 } }, // 40 wide: 50, centred (x - 5)
        { 0, SharedData::largeKnobSlot, 1, { 100, 169, 132, 28 } }, // as wide as the knob
        { 70, SharedData::largeKnobSlot, 2, { 98, 169, 70, 28 } },
        { 70, SharedData::smallKnobSlot, 2, { 75, 169, 70, 28 } }, // 20 wide: -50 / 2
    };

    for (const auto& c : cases)
    {
        WendleKnob sized { {} };
        bench.attachLikeThePanel (sized, bench.processor.filterInput, c.strip, 129, 100, 200);
        sized.scaleFactor = c.scale;
        sized.setKnobBounds (100, 200, 0, 0, 0);
        // Worked out after setKnobBounds, because it needs the scaled height. With the height in
        // the offset, the balloon's top comes out at 169 for knobs 40, 132, 66 and 20 pixels high.
        sized.balloonOffsetY = (float) -(36 + sized.getHeight());
        sized.editBalloonWidth = c.editBalloonWidth;

        sized.openTypeInBalloon();
        ASSERT_NE (sized.typeInBalloon, nullptr);
        EXPECT_EQ (sized.typeInBalloon->getBounds(), c.expected) << c.editBalloonWidth << " " << c.scale;
        EXPECT_EQ (sized.typeInBalloon->editor.getBounds(), juce::Rectangle<int> (0, -2, c.expected.getWidth(), 28));
    }
}

TEST_F (KnobDisplaysTest, BalloonFadesInToTheReadBackOpacityAndDoesNotFlicker)
{
    press();
    auto& balloon = *knob.valueBalloon;
    EXPECT_TRUE (balloon.isVisible());
    EXPECT_TRUE (balloon.animator.isAnimating (&balloon));
    ASSERT_TRUE (settled (balloon.animator));
    // Component alpha is stored in 8 bits: 0.94 * 255 = 239.7 is kept as 240 and read back as
    // 0.941. A comparison with 0.94 itself would fail here, and code testing for a fully shown
    // balloon has to use the read-back value too.
    EXPECT_EQ (balloon.getAlpha(), 240.0f / 255.0f) << "0.94 kept as one byte";
    EXPECT_EQ (balloon.text, knob.getTextFromValue (knob.getValue()));
    release();
    EXPECT_EQ (balloon.getTimerInterval(), 500);

    // A second press while it is fully shown starts no fade.
    press();
    EXPECT_FALSE (balloon.animator.isAnimating (&balloon));
    EXPECT_EQ (balloon.getAlpha(), 240.0f / 255.0f);
    EXPECT_FALSE (balloon.isTimerRunning()) << "held again: no hide under the finger";
    release();
}

TEST_F (KnobDisplaysTest, PressDuringTheFadeOutStartsOneFreshFadeIn)
{
    click();
    auto& balloon = *knob.valueBalloon;
    ASSERT_TRUE (settled (balloon.animator));

    // The hide: a snapshot fades while the balloon itself is hidden.
    balloon.timerCallback();
    EXPECT_FALSE (balloon.isVisible());
    EXPECT_TRUE (balloon.animator.isAnimating (&balloon));
    // Lets the fade get under way without finishing, so that the press lands in the middle of it.
    test::pumpMessages (60);

    press();
    EXPECT_TRUE (balloon.isVisible());
    // If the old fade were merely dropped, the balloon would still have the alpha it was hidden
    // with, far above 0.2.
    EXPECT_LT (balloon.getAlpha(), 0.2f) << "the fade-out jumped to its end, and the fade-in starts there";
    EXPECT_TRUE (balloon.animator.isAnimating (&balloon));
    ASSERT_TRUE (settled (balloon.animator));
    EXPECT_EQ (balloon.getAlpha(), 240.0f / 255.0f);
    release();

    // Hidden and back at alpha 0 after the hide and its fade.
    balloon.timerCallback();
    ASSERT_TRUE (settled (balloon.animator));
    EXPECT_FALSE (balloon.isVisible());
    EXPECT_EQ (balloon.getAlpha(), 0.0f);
}

TEST_F (KnobDisplaysTest, HideDelays)
{
    // The sequence number must differ between calls, or two steps in the same millisecond could
    // pass for one event.
    const auto wheelStep = [this] (int sequence)
    {
        knob.mouseWheelMove (wheelEvent (knob, sequence), wheel (0.0f, 0.1f));
    };

    // Value balloon.
    wheelStep (1);
    auto& balloon = *knob.valueBalloon;
    EXPECT_FALSE (balloon.isTimerRunning()) << "a wheel's first balloon waits for an exit or release";
    wheelStep (2);
    EXPECT_EQ (balloon.getTimerInterval(), 600);
    knob.mouseExit (event());
    EXPECT_EQ (balloon.getTimerInterval(), 500);
    press();
    release();
    EXPECT_EQ (balloon.getTimerInterval(), 500);
    knob.mouseDoubleClick (event());
    EXPECT_EQ (balloon.getTimerInterval(), 600);

    // Type-in balloon.
    shiftClick();
    auto& typeIn = *knob.typeInBalloon;
    EXPECT_FALSE (typeIn.isTimerRunning());
    press();
    EXPECT_EQ (typeIn.getTimerInterval(), 250) << "a left press in balloon style";
    release();
    shiftClick();
    wheelStep (3);
    EXPECT_EQ (typeIn.getTimerInterval(), 150);
    // Stopping sets the interval to 0, so the 250 read next must come from the escape key and not
    // from an earlier start.
    typeIn.stopTimer();
    typeIn.textEditorEscapeKeyPressed (typeIn.editor);
    EXPECT_EQ (typeIn.getTimerInterval(), 250);
    typeIn.textEditorFocusLost (typeIn.editor);
    EXPECT_EQ (typeIn.getTimerInterval(), 500);

    // In the popup style a left press gives the type-in balloon 150 ms, and
    // the popup hides 500 ms after a release, an exit or a further wheel step.
    knob.displayStyle = WendleKnob::popupStyle;
    // Opens the type-in balloon again after the style has changed, so the press that follows has
    // one to send away.
    shiftClick();
    press();
    EXPECT_EQ (typeIn.getTimerInterval(), 150);
    ASSERT_NE (knob.valuePopup, nullptr);
    EXPECT_EQ (knob.valuePopup->getParentComponent(), &bench.host);
    EXPECT_FALSE (knob.valuePopup->isTimerRunning());
    release();
    EXPECT_EQ (knob.valuePopup->getTimerInterval(), 500);
    // The next interval is 500 as well, so without this stop the check could not tell a restarted
    // timer from the old one.
    knob.valuePopup->stopTimer();
    knob.mouseExit (event());
    EXPECT_EQ (knob.valuePopup->getTimerInterval(), 500);
    knob.valuePopup->stopTimer();
    wheelStep (4);
    EXPECT_EQ (knob.valuePopup->getTimerInterval(), 500);

    // Its expiry deletes it; the next touch makes a new one.
    knob.valuePopup->timerCallback();
    EXPECT_EQ (knob.valuePopup, nullptr);
    wheelStep (5);
    ASSERT_NE (knob.valuePopup, nullptr);
    EXPECT_FALSE (knob.valuePopup->isTimerRunning());
    EXPECT_TRUE (knob.valuePopup->isVisible());
    EXPECT_EQ (knob.valuePopup->text, knob.getTextFromValue (knob.getValue()));
}

TEST_F (KnobDisplaysTest, LabelStyleShowsTheNameAndTakesTypedValues)
{
    WendleKnob labelled { {} };
    // Style and name option are set before attachParameter, which lays out the knob and fills the
    // label according to them.
    labelled.displayStyle = WendleKnob::labelStyle;
    labelled.showNameWhenIdle = true;
    bench.host.addAndMakeVisible (labelled);
    labelled.attachParameter (bench.processor.mix, bench.strip (SharedData::smallKnobSlot), 129, 10, 10);

    EXPECT_FLOAT_EQ (labelled.labelRowHeight, 10.0f);
    // The height is the row of 10, the frame of 40 and the label of 16, together 66.
    EXPECT_EQ (labelled.getBounds(), juce::Rectangle<int> (10, 10, 40, 10 + 40 + 16));
    EXPECT_TRUE (labelled.nameLabel.isVisible());
    EXPECT_EQ (labelled.nameLabel.getParentComponent(), &labelled);
    EXPECT_EQ (labelled.nameLabel.getText(), "Mix");
    EXPECT_EQ (labelled.nameLabel.getBounds(), juce::Rectangle<int> (0, 46, 40, 16));

    // Entering shows the value 200 ms later; leaving restores the name 450 ms later.
    labelled.mouseEnter (test::makeMouseEvent (labelled, { 5.0f, 5.0f }));
    EXPECT_EQ (labelled.getTimerInterval (0), 200);
    labelled.mouseExit (test::makeMouseEvent (labelled, { 5.0f, 5.0f }));
    // Entering and leaving share timer 0, so leaving early replaces the pending 200 ms and the
    // value is not shown after the mouse has gone.
    EXPECT_EQ (labelled.getTimerInterval (0), 450);
    // Keeps the timer from firing while messages are pumped below, where it would put the name
    // back at a moment of its own.
    labelled.stopTimer (0);

    // With a wider row the frame is centred in it.
    labelled.setKnobBounds (10, 10, 20, 4, 10);
    EXPECT_FLOAT_EQ (labelled.frameOffsetX, 10.0f);
    EXPECT_EQ (labelled.getBounds(), juce::Rectangle<int> (10, 10, 60, 66));
    EXPECT_EQ (labelled.nameLabel.getBounds(), juce::Rectangle<int> (4, 46, 60, 16));

    test::SliderLog sliderLog;
    labelled.addListener (&sliderLog);
    // The synchronous notification runs the same callbacks as text typed into the label. The
    // parameter turns the text into a value, and the knob takes it with one value change.
    labelled.nameLabel.setText ("25%", juce::sendNotificationSync);
    test::pumpMessages (30);
    EXPECT_NEAR (labelled.getValue(), bench.processor.mix->getValueForText ("25%"), 1e-6);
    EXPECT_EQ (sliderLog.count ("value"), 1);

    // Idle: the name comes back when its timer finds the knob unused.
    labelled.timerCallback (0);
    EXPECT_EQ (labelled.nameLabel.getText(), "Mix");

    // Every other style hides the label.
    WendleKnob balloonKnob { {} };
    balloonKnob.displayStyle = WendleKnob::balloonStyle;
    balloonKnob.attachParameter (bench.processor.mix, bench.strip (SharedData::smallKnobSlot), 129, 0, 0);
    EXPECT_FALSE (balloonKnob.nameLabel.isVisible());
    EXPECT_EQ (balloonKnob.getNumChildComponents(), 0);
}
} // namespace
