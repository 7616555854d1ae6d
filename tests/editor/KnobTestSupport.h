#pragma once

#include "editor/controls/WendleKnob.h"
#include "editor/images/SharedData.h"
#include "editor/look/WendleLookAndFeel.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace test
{
/** Records what the Slider machinery tells the window, in order. */
struct SliderLog : public juce::Slider::Listener
{
    void sliderDragStarted (juce::Slider*) override { events.add ("start"); }
    void sliderValueChanged (juce::Slider* slider) override { events.add ("value " + juce::String (slider->getValue(), 4)); }
    void sliderDragEnded (juce::Slider*) override { events.add ("end"); }

    int count (const juce::String& prefix) const
    {
        int n = 0;

        for (const auto& e : events)
            n += e.startsWith (prefix) ? 1 : 0;

        return n;
    }

    juce::StringArray events;
};

/** The index of the strip frame the knob painted, or -1 when the painting
        (at scale 1) equals no frame exactly. */
inline int paintedFrameIndex (wendle::WendleKnob& knob)
{
    juce::Image painted (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (painted);
        knob.paint (g);
    }

    const auto strip = knob.filmstrip;
    const auto w = knob.frameWidth, h = knob.frameHeight;

    for (int frame = 0; frame < knob.numFrames; ++frame)
    {
        bool same = true;

        for (int y = 0; y < h && same; y += 2)
            for (int x = 0; x < w && same; x += 2)
                same = painted.getPixelAt (x, y) == strip.getPixelAt (x, frame * h + y);

        if (same)
            return frame;
    }

    return -1;
}

/** A processor with its real parameters, the store's filmstrips and the
        product's look-and-feel on a host component the knobs sit in. */
struct KnobBench
{
    KnobBench()
    {
        host.setLookAndFeel (processor.lookAndFeel.get());
        host.setBounds (0, 0, 480, 460);
    }

    ~KnobBench() { host.setLookAndFeel (nullptr); }

    juce::Image strip (SharedData::Slot slot) const { return store->images[(size_t) slot]; }

    /** A knob set up the way the main panel sets up its knobs (balloon style,
            scale 2, window offsets), attached at (x, y). */
    void attachLikeThePanel (wendle::WendleKnob& knob, juce::RangedAudioParameter* parameter, SharedData::Slot slot, int frames, int x, int y)
    {
        host.addAndMakeVisible (knob);
        knob.attachParameter (parameter, strip (slot), frames, x, y);
        knob.displayStyle = wendle::WendleKnob::balloonStyle;
        knob.displayParent = &host;
        knob.popupDistance = 10;
        knob.popupArrowSize = -1;
        knob.scaleFactor = 2;
        knob.setKnobBounds (knob.getX(), knob.getY(), (int) knob.frameOffsetX, (int) knob.labelX, (int) knob.labelRowHeight);
        host.addChildComponent (knob.lockIcon);
        knob.lockIcon.setBounds (knob.getX() + 2, knob.getY() + 2, 13, 13);
        knob.popupPlacement = 2;
        knob.displayOpacity = 0.94f;
        knob.editBalloonWidth = 70;
        knob.balloonOffsetX = 0.0f;
        knob.balloonOffsetY = (float) -(36 + knob.getHeight());
    }

    ZerfalSpheresProcessor processor;
    std::shared_ptr<SharedData> store = SharedData::getInstance();
    juce::Component host;
};
} // namespace test
