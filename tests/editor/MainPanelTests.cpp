// The main panel built on a processor: where its controls, labels and
// spheres are, what a second build leaves, and the window's lock list.

#include "editor/controls/ControlMenu.h"
#include "editor/spheres/SphereColours.h"
#include "tests/editor/EditorSession.h"
#include "tests/editor/PlainSphereDrawing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
namespace layout = design::layout;
// Upper limit on each wait for a condition, not a fixed delay: a wait ends once its condition
// holds.
constexpr int generousMilliseconds = 10000;

// Keeps the array's order, so comparing the result checks the number and sequence of the labels as
// well as their words.
juce::StringArray labelTexts (const juce::OwnedArray<WendleLabel>& labels)
{
    juce::StringArray texts;

    for (auto* label : labels)
        texts.add (label->getText());

    return texts;
}

// Run on the fresh panel and again after a rebuild, so exact array sizes matter: a rebuild that
// appended to the arrays instead of refilling them would fail here. A failed ASSERT leaves only
// this helper; the calling test goes on.
void expectPanelAsBuilt (ZerfalSpheresPluginWindow& window)
{
    // Fatal, because the loop below dereferences five entries and OwnedArray gives a null pointer
    // for an index past its end.
    ASSERT_EQ (window.parameterButtons.size(), 5);
    const char* names[] = { "Bypass", "Delay Sync", "Delay Enable", "Delay Stereo", "Send" };

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (names[i]);
        auto* button = window.parameterButtons[i];
        ASSERT_NE (button->parameter, nullptr);
        EXPECT_EQ (button->parameter->getName (50), names[i]);
        EXPECT_EQ (button->getParentComponent(), &window);

        // The switch table starts at the second button, hence the shift by one: button 1, Delay
        // Sync, is compared with entry 0. The bounds of button 0, Bypass, are not compared here.
        if (i > 0)
        {
            EXPECT_EQ (button->getBounds(), layout::switches[(size_t) i - 1].bounds);
        }
    }

    EXPECT_EQ (labelTexts (window.sectionHeaders), juce::StringArray ("FILTERS", "DELAYS"));
    EXPECT_EQ (labelTexts (window.smallLabels), juce::StringArray ("IN", "OUT", "OUT"));
    // Joined into one string so that a failure prints the whole row. SPREAD occurs four times, so
    // only the position tells which knob a caption belongs to.
    EXPECT_EQ (labelTexts (window.captions).joinIntoString (","),
               "CUTOFF,SPREAD,RESONANCE,SPREAD,TIME,SPREAD,FEEDBACK,SPREAD,MIX,SPHERES,SEND");

    for (auto* labels : { &window.sectionHeaders, &window.smallLabels, &window.captions })
        for (auto* label : *labels)
            EXPECT_EQ (label->getParentComponent(), &window);

    // The last caption is SEND, as the joined list above has just established.
    EXPECT_EQ (window.captions.getLast()->getBounds(), juce::Rectangle<int> (326, 413, 119, 12));
    EXPECT_EQ (window.sectionHeaderBackgrounds[1].getBounds(), juce::Rectangle<int> (95, 301, 180, 25));
    EXPECT_EQ (window.sphereColumnFrame.getBounds(), juce::Rectangle<int> (337, 146, 96, 294));
    EXPECT_EQ (window.sphereBackground.getBounds(), juce::Rectangle<int> (74, 80, 332, 48));
    EXPECT_EQ (window.sphereBackdrop.getBounds(), juce::Rectangle<int> (64, 71, 351, 66));
    EXPECT_EQ (window.links[2].getBounds(), juce::Rectangle<int> (111, 403, 45, 12));
    EXPECT_EQ (window.delayStereoButton.getTooltip(), "Mono / Stereo");
}

// Sets only the parameter. The window shows the new count after a layoutSpheres call or a refresh
// tick, so callers must bring about one of them before looking at the spheres.
void chooseSphereCount (ZerfalSpheresProcessor& processor, int count)
{
    auto& spheres = *processor.spheres;
    // The parameter's plain value counts from zero: five spheres are value 4, which convertTo0to1
    // turns into the normalised form that setValueNotifyingHost expects.
    spheres.setValueNotifyingHost (spheres.convertTo0to1 ((float) (count - 1)));
}
} // namespace

TEST (MainPanel, ControlsAndLabelsStandWhereTheTableSaysAndASecondBuildChangesNothing)
{
    test::EditorSession session;
    auto& window = session.window();
    expectPanelAsBuilt (window);

    // The child count catches a component added to the window twice, which the label texts and
    // bounds alone would not reveal.
    const auto childCount = window.getNumChildComponents();
    window.buildTopBar();
    window.buildMainPanel();

    expectPanelAsBuilt (window);
    EXPECT_EQ (window.getNumChildComponents(), childCount);
}

TEST (MainPanel, SpheresFollowTheSphereCount)
{
    // The width is one sphere's share of the 332 px strip in whole pixels: 332 / 5 gives 66 and
    // 332 / 3 gives 110, with the remainder left over at the right. The diameter is 40 except with
    // ten spheres, whose 33 px shares are too narrow for it.
    struct Case
    {
        int count;
        int width;
        float diameter;
    };

    // The order makes the count both grow and shrink. Going from ten to one, nine spheres that
    // were on show have to disappear.
    const Case cases[] = {
        { 5, 66, 40.0f },
        { 10, 33, 25.0f },
        { 1, 332, 40.0f },
        { 3, 110, 40.0f },
    };

    test::EditorSession session;
    auto& window = session.window();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        chooseSphereCount (*session.processor, c.count);
        // Changing the parameter does not pump any messages, so the layout is asked for directly
        // instead of waiting for the refresh timer.
        window.layoutSpheres (false);
        EXPECT_EQ (window.sphereCount, c.count);

        // Runs over all the spheres, not just the chosen count, so that one left visible by a
        // larger case before it is noticed.
        for (int i = 0; i < MaxSpheres; ++i)
        {
            auto& sphere = window.sphereVisualizers[(size_t) i];
            EXPECT_EQ (sphere.isVisible(), i < c.count) << "sphere " << i;

            if (i < c.count)
            {
                // Spheres stand side by side from x = 75. With three of them, the last begins at
                // 75 + 2 * 110 = 295.
                EXPECT_EQ (sphere.getBounds(), juce::Rectangle<int> (75 + i * c.width, 80, c.width, 48));
                EXPECT_EQ (sphere.diameter, c.diameter);
                EXPECT_EQ (sphere.getParentComponent(), &window);
            }
        }
    }

    chooseSphereCount (*session.processor, 5);
    window.layoutSpheres (false);
    // The left edges for 66 px shares, written out as numbers so that they do not rest on the
    // formula used above. Coming back to five from three also shows that the layout does not
    // depend on the count before it.
    const int fiveAt[] = { 75, 141, 207, 273, 339 };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (window.sphereVisualizers[(size_t) i].getX(), fiveAt[i]);
}

TEST (MainPanel, SpheresAndStripTakeTheFiltersTargetColours)
{
    test::EditorSession session;
    auto& processor = *session.processor;
    auto& window = session.window();
    chooseSphereCount (processor, 3);
    window.layoutSpheres (false);

    // Each cutoff is four times the one before, two octaves up, and the expected hues are a third
    // of the circle apart: equal ratios of cutoff give equal steps of hue.
    const float cutoffs[] = { 937.5f, 3750.0f, 15000.0f };

    for (int i = 0; i < 3; ++i)
    {
        // Set on the filters themselves, past the parameters, so the targets are exact and no
        // audio block has to run.
        processor.filters[i].setCutoff (cutoffs[i]);
        processor.filters[i].setResonance (1.0f);
    }

    // The window takes its colours from the published readouts, so this has to come after the
    // filter setters and before the update.
    processor.publishSphereReadouts();

    // No filter parameter changed, but the published targets did: an unforced
    // update follows them.
    window.updateSphereColours (false);
    const float hues[] = { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f };

    for (int i = 0; i < 3; ++i)
    {
        const auto colour = window.sphereVisualizers[(size_t) i].colour;
        EXPECT_NEAR (colour.getHue(), hues[i], 0.01f);
        // One saturation for the three spheres, because they share one resonance; only the cutoff
        // differs between them.
        EXPECT_NEAR (colour.getSaturation(), 0.37f, 0.01f);
    }

    const auto& gradient = window.sphereBackground.gradient;
    // One colour stop for each sphere. Fatal, since stop 2 is read below.
    ASSERT_EQ (gradient.getNumColours(), 3);
    EXPECT_EQ (gradient.getColour (0), window.sphereVisualizers[0].colour);
    EXPECT_EQ (gradient.getColour (2), window.sphereVisualizers[2].colour);

    // Nothing published changed: an unforced update recomputes nothing, even
    // when the filter parameters moved; a forced one does.
    const auto marker = juce::Colour (0xff123456);
    // A colour put in by hand serves as a tracer: if it survives the next update, that update did
    // not recompute the sphere. No messages are pumped in this test, so no refresh tick can
    // interfere.
    window.sphereVisualizers[1].setColour (marker);
    processor.filterCutoff->setValueNotifyingHost (0.9f);
    processor.filterQSpread->setValueNotifyingHost (0.1f);
    window.updateSphereColours (false);
    EXPECT_EQ (window.sphereVisualizers[1].colour, marker);

    window.updateSphereColours (true);
    // The hue is back at a third although the cutoff parameter has moved. No block has run, so the
    // published targets are the old ones, and even a forced update computes from those and not
    // from the parameters.
    EXPECT_NEAR (window.sphereVisualizers[1].colour.getHue(), hues[1], 0.01f);
}

namespace
{
/** The processor's audio on a thread of its own, as a host's audio callback
        runs it: noise in blocks, each under the callback lock and skipped
        while processing is suspended. A host's automation value, once given,
        reaches its parameter before the next block, as a host's wrapper
        passes it on. */
class ProcessorAudio
{
public:
    // The processor is prepared before the thread starts, so the first block never meets an
    // unprepared one. The processor is held by reference and must outlive this object.
    explicit ProcessorAudio (ZerfalSpheresProcessor& processorToRun)
        : processor (processorToRun)
    {
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this]
                              { run(); });
    }

    // The loop looks at the flag once per pass, so the join waits for at most the pass under way.
    // Without the join, destroying a running std::thread would terminate the program.
    ~ProcessorAudio()
    {
        running = false;
        thread.join();
    }

    // The value is stored before the pointer, because the audio thread takes the pointer as the
    // signal that a value is ready. The other order could apply the previous value. There is room
    // for one pending change, so let it be taken, through waitForBlocks, before giving another.
    void automate (juce::AudioProcessorParameter& parameter, float value)
    {
        automatedValue = value;
        automated = &parameter;
    }

    /** Pumps messages until this many more blocks have run. */
    bool waitForBlocks (int count)
    {
        // Counted from now: at 100 blocks, a count of 10 waits for 110. A block already under way
        // when automate was called counts too, although it runs without the new value, so ask for
        // several. The null check makes sure the change has been taken.
        const auto target = blocks.load() + count;
        return test::pumpMessagesUntil ([this, target]
                                        { return blocks.load() >= target && automated.load() == nullptr; },
                                        generousMilliseconds);
    }

private:
    void run()
    {
        // A fixed seed gives the same noise on every run.
        juce::Random noise (5);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (running)
        {
            // The exchange reads and clears the pointer in one step, so a change is applied once
            // and a newer one arriving meanwhile is not wiped out.
            if (auto* parameter = automated.exchange (nullptr))
            {
                // setValue alone does not tell the listeners, so they are told separately.
                // setValueNotifyingHost would instead report the change to the host as if the
                // plug-in had made it.
                parameter->setValue (automatedValue);
                parameter->sendValueChangedMessageToListeners (automatedValue);
            }

            // Refilled for each block because processBlock writes its output over the input. The
            // samples lie between -0.1 and 0.1.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.1f * (2.0f * noise.nextFloat() - 1.0f));

            {
                // Held only for the block itself, so the message thread can take the lock while
                // this thread sleeps.
                const juce::ScopedLock lock (processor.getCallbackLock());

                if (! processor.isSuspended())
                    processor.processBlock (buffer, midi);
            }

            // Counts passes of the loop, including those in which the processor was suspended and
            // processed nothing.
            ++blocks;
            // A block holds 256 / 48000 s, about 5.3 ms of sound, so with a 2 ms pause the blocks
            // can come faster than in real time while still leaving the message thread room to
            // work.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    static constexpr int blockSize = 256;
    ZerfalSpheresProcessor& processor;
    // Null while no change is pending.
    std::atomic<juce::AudioProcessorParameter*> automated { nullptr };
    std::atomic<float> automatedValue { 0.0f };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> running { true };
    std::thread thread;
};

/** Whether every shown sphere wears the colour of the targets its filter
        last published, and the strip runs from the first to the last. */
juce::String describeColourMismatch (ZerfalSpheresPluginWindow& window, ZerfalSpheresProcessor& processor)
{
    // Returns at the first mismatch with a sentence about it, and with an empty string when
    // everything agrees, so comparing the result with an empty string prints the reason in the
    // failure.
    for (int j = 0; j < window.sphereCount; ++j)
    {
        const auto& readout = processor.sphereReadouts[j];
        // The expected colour comes from the shared colour function, so this checks that the
        // window keeps up with the targets, not that the function picks the right colours.
        const auto expected = sphere_colours::colourFor (readout.cutoffTarget.load(), readout.resonanceTarget.load());

        if (window.sphereVisualizers[(size_t) j].colour != expected)
            return "sphere " + juce::String (j) + " is " + window.sphereVisualizers[(size_t) j].colour.toDisplayString (false)
                   + ", its targets give " + expected.toDisplayString (false);
    }

    const auto& gradient = window.sphereBackground.gradient;

    // The last stop is compared with the last shown sphere, so the window must be showing at least
    // one.
    if (gradient.getColour (0) != window.sphereVisualizers[0].colour
        || gradient.getColour (gradient.getNumColours() - 1) != window.sphereVisualizers[(size_t) window.sphereCount - 1].colour)
        return "the strip does not run from the first sphere's colour to the last one's";

    return {};
}
} // namespace

TEST (MainPanel, SphereColoursFollowAPresetLoadAndHostAutomationOnceABlockHasRun)
{
    test::EditorSession session;
    auto& processor = *session.processor;
    auto& window = session.window();
    chooseSphereCount (processor, 3);
    processor.filterCutoff->setValueNotifyingHost (0.05f);
    processor.filterQ->setValueNotifyingHost (0.2f);

    // The preset is saved with both parameters at 0.9, and they are then put back to 0.05 and 0.2.
    // Loading it later is therefore a change that must show in the colours.
    const auto user = processor.settings.getPresetsFolder().getChildFile ("User");
    ASSERT_TRUE (user.createDirectory());
    const auto bright = user.getChildFile ("Bright.vsp");
    processor.filterCutoff->setValueNotifyingHost (0.9f);
    processor.filterQ->setValueNotifyingHost (0.9f);
    ASSERT_TRUE (processor.savePresetFile (bright).wasOk());
    processor.filterCutoff->setValueNotifyingHost (0.05f);
    processor.filterQ->setValueNotifyingHost (0.2f);

    // Started once the preset is written. Being declared after the session, it is destroyed first,
    // so its thread has ended before the processor goes.
    ProcessorAudio audio (processor);
    ASSERT_TRUE (audio.waitForBlocks (10));
    // No layoutSpheres call is made here: the refresh timer needs this time to bring the window to
    // three spheres, which is asserted next.
    test::pumpMessages (200);
    ASSERT_EQ (window.sphereCount, 3);
    EXPECT_EQ (describeColourMismatch (window, processor), juce::String());

    struct Step
    {
        const char* name;
        std::function<void()> change;
    };

    // The steps build on each other: each starts from the state the one before it left, so each
    // value must differ from what is already set for its change to be seen.
    const Step steps[] = {
        { "a preset chosen in the box",
          [&]
          {
              // The preset file was made after the window, so the box is refreshed before the file
              // is selected. The window's callback is then called directly, in place of waiting
              // for a change message from the box.
              window.presetBox.refresh (false);
              window.presetBox.selectPreset (bright.getFullPathName(), false);
              window.changeListenerCallback (&window.presetBox);
          } },
        { "the host's automation of Filter Cutoff", [&]
          { audio.automate (*processor.filterCutoff, 0.3f); } },
        { "the host's automation of Filter Q Spread", [&]
          { audio.automate (*processor.filterQSpread, 0.0f); } },
        { "the host's automation of Filter Cutoff Spread", [&]
          { audio.automate (*processor.filterCutoffSpread, 1.0f); } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto colourBefore = window.sphereVisualizers[2].colour;
        // Copied as plain values, because the audio thread goes on publishing into the readouts.
        const auto targetsBefore = std::pair (processor.sphereReadouts[2].cutoffTarget.load(), processor.sphereReadouts[2].resonanceTarget.load());

        step.change();

        // Ten blocks and ten refresh ticks later.
        ASSERT_TRUE (audio.waitForBlocks (10));
        // Ten ticks at 55 ms each, 550 ms in all.
        test::pumpMessages (10 * 55);

        const auto targetsAfter = std::pair (processor.sphereReadouts[2].cutoffTarget.load(), processor.sphereReadouts[2].resonanceTarget.load());
        // Without this, a change that never arrived would pass the colour check, since old colours
        // still match old targets.
        ASSERT_NE (targetsAfter, targetsBefore) << "the change reached the filters";
        EXPECT_EQ (describeColourMismatch (window, processor), juce::String());
        EXPECT_NE (window.sphereVisualizers[2].colour, colourBefore);
    }
}

TEST (MainPanel, LockAllThenUnlockAllLeavesOnlyBypassInTheList)
{
    test::EditorSession session;
    auto& window = session.window();
    auto& processor = *session.processor;

    window.actionListenerCallback (wendle::ControlMessage::lockParameterAll);

    // Not every switch has to show the icon: one that is not lockable must stay without it even
    // though all were told to lock.
    for (auto* button : window.parameterButtons)
        EXPECT_EQ (button->lockIcon.isVisible(), button->lockable);

    window.actionListenerCallback (wendle::ControlMessage::unlockParameterAll);
    // Bypass stays in the processor's list after unlocking, yet the loop below expects its icon
    // hidden: the list and the icons are two separate things to check.
    EXPECT_EQ (processor.getLockedParameterList(), "Bypass");

    for (auto* button : window.parameterButtons)
        EXPECT_FALSE (button->lockIcon.isVisible());

    // Other texts, and other cases, are not lock messages.
    window.actionListenerCallback ("lockparameterall");
    window.actionListenerCallback ("WendleKnobName");
    EXPECT_EQ (processor.getLockedParameterList(), "Bypass");
}

namespace
{
// Counts the paints of the component it is the effect of.
struct PaintCounter : public juce::ImageEffectFilter
{
    // JUCE calls a component's effect each time it paints that component, which makes this a paint
    // counter. The effect is also responsible for the drawing, so it has to pass the image on or
    // the sphere would vanish.
    void applyEffect (juce::Image& image, juce::Graphics& g, float, float alpha) override
    {
        ++paints;
        g.setOpacity (alpha);
        g.drawImageAt (image, 0, 0);
    }

    int paints = 0;
};
} // namespace

TEST (MainPanel, ASilentSphereIsNotPaintedAgainWhileItStaysSilent)
{
    test::EditorSession session;
    auto& processor = *session.processor;
    auto& window = session.window();
    chooseSphereCount (processor, 2);
    window.layoutSpheres (false);

    // Away from the corner where the other tests' windows open: a window
    // mapped over this one would have it painted again.
    session.editor->setTopLeftPosition (1380, 560);
    // Repaint requests lead to painting only for a component that is showing in a real window.
    session.editor->addToDesktop (0);
    session.editor->setVisible (true);
    auto& sphere = window.sphereVisualizers[0];
    PaintCounter counter;
    // This takes the place of the sphere's own glow effect. The component keeps only a bare
    // pointer, so the glow is put back below before the counter goes out of scope.
    sphere.setComponentEffect (&counter);

    // No audio runs in this test, so the envelopes hold what is written here, and the window
    // learns of it only through the publishing call.
    processor.followers[0].envelope[0] = processor.followers[0].envelope[1] = 0.05;
    processor.publishSphereReadouts();
    // Waiting for at least one paint proves that the counter is connected. Otherwise the final
    // comparison could hold with zero on both sides.
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return sphere.level == 1.0f && counter.paints > 0; },
                                          generousMilliseconds));

    processor.followers[0].envelope[0] = processor.followers[0].envelope[1] = 0.0;
    processor.publishSphereReadouts();
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          { return sphere.level == 0.0f; },
                                          generousMilliseconds));
    // The level may already read zero while the repaint that clears the sphere is still to come,
    // so that one is let through before the count is taken.
    test::pumpMessages (200);
    const auto paintsWhenSilent = counter.paints;

    // Many refresh ticks later.
    test::pumpMessages (600);
    EXPECT_EQ (counter.paints, paintsWhenSilent);

    sphere.setComponentEffect (sphere.glow.get());
    session.editor->removeFromDesktop();
}

TEST (MainPanel, APresetChosenInTheBoxUpdatesTheSwitchesAndSpheresAtOnce)
{
    test::EditorSession session;
    auto& processor = *session.processor;
    auto& window = session.window();
    // With the timer stopped, only the preset callback can bring the window up to date, which is
    // what "at once" means here.
    window.stopTimer (ZerfalSpheresPluginWindow::refreshTimer);

    const auto user = processor.settings.getPresetsFolder().getChildFile ("User");
    ASSERT_TRUE (user.createDirectory());
    const auto preset = user.getChildFile ("Wide.vsp");
    processor.delayStereo->setValueNotifyingHost (1.0f);
    chooseSphereCount (processor, 7);
    ASSERT_TRUE (processor.savePresetFile (preset).wasOk());
    processor.delayStereo->setValueNotifyingHost (0.0f);
    chooseSphereCount (processor, 2);
    // One refresh by hand brings the window to the state before the load. The two assertions after
    // it make sure that the later values really are changes.
    window.timerCallback (ZerfalSpheresPluginWindow::refreshTimer);
    ASSERT_FALSE (window.delayStereoButton.getToggleState());
    ASSERT_EQ (window.sphereCount, 2);

    window.presetBox.refresh (false);
    window.presetBox.selectPreset (preset.getFullPathName(), false);
    // No messages are pumped after this call, so the checks below see only what the callback did
    // itself.
    window.changeListenerCallback (&window.presetBox);

    EXPECT_TRUE (window.delayStereoButton.getToggleState());
    EXPECT_EQ (window.sphereCount, 7);
    EXPECT_TRUE (window.sphereVisualizers[6].isVisible());
}

TEST (MainPanel, KnobsStandInPanelOrderAtTheTableBoundsAfterEveryBuild)
{
    test::EditorSession session;
    auto& window = session.window();

    // The first pass checks the panel the session built, the second the rebuild made at the end of
    // the first.
    for (int build = 0; build < 2; ++build)
    {
        SCOPED_TRACE ("build " + juce::String (build + 1));
        // Fatal before the indexing below, and it also catches a rebuild that adds a second set of
        // knobs.
        ASSERT_EQ (window.knobs.size(), (int) layout::knobCount);

        for (size_t i = 0; i < layout::knobCount; ++i)
        {
            SCOPED_TRACE (layout::knobs[i].parameter);
            auto* knob = window.knobs[(int) i];
            ASSERT_NE (knob->parameter, nullptr);
            EXPECT_EQ (knob->parameter->getName (50), layout::knobs[i].parameter);
            EXPECT_EQ (knob->getBounds(), layout::knobs[i].bounds);
            EXPECT_EQ (knob->displayStyle, wendle::WendleKnob::balloonStyle);
            EXPECT_EQ (knob->displayParent, &window);
            EXPECT_EQ (knob->lockIcon.getBounds(), juce::Rectangle<int> (knob->getX() + 2, knob->getY() + 2, 13, 13));
            // The balloons open 31 px above the knob's top edge.
            EXPECT_EQ ((float) knob->getBottom() + knob->balloonOffsetY, (float) knob->getY() - 36.0f);
        }

        EXPECT_TRUE (window.spheresKnob.useLinkedFrame);
        EXPECT_EQ (window.spheresKnob.linkedParameter, session.processor->spheres);
        window.buildTopBar();
        window.buildMainPanel();
    }
}

TEST (MainPanel, LockAllPutsEveryKnobInTheListBeforeTheSwitches)
{
    test::EditorSession session;
    auto& window = session.window();
    window.actionListenerCallback (wendle::ControlMessage::lockParameterAll);

    // The expected order is the knobs as the table has them, then the five switches, joined with a
    // bar. Comparing the whole string checks order, completeness and separator together.
    juce::StringArray expected;

    for (const auto& knob : layout::knobs)
        expected.add (knob.parameter);

    expected.addArray (juce::StringArray ("Bypass", "Delay Sync", "Delay Enable", "Delay Stereo", "Send"));
    EXPECT_EQ (session.processor->getLockedParameterList(), expected.joinIntoString ("|"));

    window.actionListenerCallback (wendle::ControlMessage::unlockParameterAll);
    EXPECT_EQ (session.processor->getLockedParameterList(), "Bypass");
}

namespace
{
/** What the randomizer must leave alone: the locked cutoff knob and every switch. */
struct LeftAloneByTheRandomizer
{
    // Locks the cutoff knob and notes the present values, so it must be created before the first
    // click of the randomizer. It keeps references, so the window and the processor must outlive
    // it.
    LeftAloneByTheRandomizer (ZerfalSpheresPluginWindow& windowToWatch, ZerfalSpheresProcessor& processorToWatch)
        : window (windowToWatch), processor (processorToWatch)
    {
        window.cutoffKnob.randomLocked = true;
        lockedValue = processor.filterCutoff->getValue();

        for (auto* button : window.parameterButtons)
            switchesBefore.add (button->parameter->getValue());
    }

    // Values are matched by index, which relies on the buttons keeping their order since
    // construction. They are compared exactly, because nothing should have written to them at all.
    void expectUntouched() const
    {
        EXPECT_EQ (processor.filterCutoff->getValue(), lockedValue);

        for (int i = 0; i < window.parameterButtons.size(); ++i)
            EXPECT_EQ (window.parameterButtons[i]->parameter->getValue(), switchesBefore[i]);
    }

    ZerfalSpheresPluginWindow& window;
    ZerfalSpheresProcessor& processor;
    float lockedValue = 0.0f;
    juce::Array<float> switchesBefore;
};
} // namespace

TEST (MainPanel, RandomizerMovesOnlyUnlockedKnobsOnItsSteps)
{
    test::EditorSession session;
    auto& window = session.window();
    const LeftAloneByTheRandomizer leftAlone (window, *session.processor);

    // Repeated because the values are random: a single round could satisfy the limits by chance.
    for (int round = 0; round < 20; ++round)
    {
        window.randomizerButton.onClick();
        test::pumpMessages (20);

        for (auto* knob : window.knobs)
        {
            // The cutoff knob is locked and checked at the end. The Spheres parameter takes only
            // ten choices, so the comparison of knob and parameter below would not fit it.
            if (knob == &window.cutoffKnob || knob == &window.spheresKnob)
                continue;

            const auto value = (float) knob->getValue();

            if (knob == &window.filterOutputKnob || knob == &window.delayOutputKnob)
            {
                // The two output knobs stay near the middle, between 0.3515 and 0.6485.
                EXPECT_NEAR (value, 0.5f, 0.1485f + 1.0e-6f);
            }
            else
            {
                // The other knobs land on hundredths from 0 up to 0.99: 0.37 gives 37 and passes,
                // while 0.375 gives 37.5, half a step from a whole number, and fails. The small
                // allowance covers float rounding.
                EXPECT_NEAR (value * 100.0f, std::round (value * 100.0f), 1.0e-3f);
                EXPECT_LE (value, 0.99f + 1.0e-6f);
            }

            EXPECT_NEAR (knob->parameter->getValue(), value, 1.0e-6f);
        }
    }

    leftAlone.expectUntouched();
}

namespace
{
// Runs every message queued so far: the queue runs in order.
void runQueuedMessages()
{
    // The flag is shared with the callback, so it still exists if the message runs only after this
    // function has given up waiting.
    auto ran = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([ran]
                                     { *ran = true; });
    ASSERT_TRUE (test::pumpMessagesUntil ([ran]
                                          { return *ran; },
                                          generousMilliseconds));
}
} // namespace

TEST (MainPanel, RandomizerSetsEveryUnlockedKnobWhileTheRefreshRunsOnABusyThread)
{
    test::EditorSession session;
    auto& window = session.window();
    const LeftAloneByTheRandomizer leftAlone (window, *session.processor);

    // The refresh timer runs throughout; before each click the message thread
    // is busy for up to 5 ms, so a refresh tick that fell due meanwhile is
    // already queued when the click comes.
    juce::Random load (23);
    int changes = 0;
    juce::StringArray lost;

    for (int click = 0; click < 150; ++click)
    {
        // Between 0 and 5 ms without handling messages.
        juce::Thread::sleep (load.nextInt (6));
        window.randomizerButton.onClick();

        // Noted straight after the click, before any message is handled, so these are the
        // randomizer's own values and not something a queued refresh wrote over them.
        std::vector<std::pair<wendle::WendleKnob*, double>> chosen;

        for (auto* knob : window.knobs)
            if (! knob->randomLocked)
                chosen.emplace_back (knob, knob->getValue());

        // A random stretch of 0 to 119 ms varies where the next click falls against the timer.
        // Whatever is still queued is then run, so that an update in transit is not taken for a
        // lost one.
        test::pumpMessages (load.nextInt (120));
        runQueuedMessages();

        for (const auto& [knob, value] : chosen)
        {
            ++changes;
            const auto parameterValue = knob->parameter->getValue();
            const auto name = knob->parameter->getName (50);

            // The Spheres parameter takes the nearest of its ten choices.
            const auto tolerance = knob == &window.spheresKnob ? 0.5 / 9.0 + 1.0e-6 : 1.0e-6;

            // Two ways to lose a value: the parameter never received it, or the parameter has it
            // and the knob was set to something else. The Spheres choices lie 1/9 apart, so
            // rounding moves a value by half of that at most: 0.30 becomes 3/9, or 0.333, which is
            // within 0.0556.
            if (std::abs (parameterValue - value) > tolerance)
                lost.add ("click " + juce::String (click) + ": " + name + " is " + juce::String (parameterValue) + ", not " + juce::String (value));
            else if (knob != &window.spheresKnob && std::abs (knob->getValue() - value) > 1.0e-6)
                lost.add ("click " + juce::String (click) + ": the " + name + " knob shows " + juce::String (knob->getValue()));
        }
    }

    // Twelve unlocked knobs for each of 150 clicks, 1800 checks. An empty list of losses would
    // mean nothing if the loop had skipped knobs.
    EXPECT_EQ (changes, 150 * 12);
    EXPECT_TRUE (lost.isEmpty()) << lost.size() << " lost:\n"
                                 << lost.joinIntoString ("\n");
    leftAlone.expectUntouched();
}

namespace
{
// The window's sphere area as the editor draws it at a scale.
juce::Image renderSphereArea (ZerfalSpheresPluginWindow& window, float scale)
{
    const auto area = layout::sphereBackdrop;
    // A software image, so that the pixels can be read back and do not depend on a native graphics
    // context. The size is rounded to whole pixels: a width of 351 at scale 1.25 is 438.75 and
    // becomes 439.
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) area.getWidth() * scale), juce::roundToInt ((float) area.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The shift comes before the scaling, so it is given in unscaled window pixels and the area's
    // top left corner lands on the image's origin at every scale.
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
    window.paintEntireComponent (g, true);
    return image;
}

// Loops over the size of the first image, so both must be rendered at the same size.
int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return differing;
}

// The largest difference of one colour channel between the two images.
int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
            // The channels are widened to int before the subtraction, so a negative difference is
            // not wrapped. Alpha is left out; the callers pass RGB images.
            largest = std::max ({ largest, std::abs (pa.getRed() - pb.getRed()), std::abs (pa.getGreen() - pb.getGreen()), std::abs (pa.getBlue() - pb.getBlue()) });
        }
    }

    return largest;
}
} // namespace

TEST (MainPanel, CachedSphereDrawingLooksAsDrawingAfreshDoes)
{
    test::EditorSession session;
    auto& window = session.window();
    // The levels are set by hand from here on, and a refresh tick would bring in the processor's
    // own.
    window.stopTimer (ZerfalSpheresPluginWindow::refreshTimer);

    for (const auto count : { 10, 3, 1 })
    {
        chooseSphereCount (*session.processor, count);
        window.layoutSpheres (true);

        for (int i = 0; i < count; ++i)
            window.sphereVisualizers[(size_t) i].level = 0.0f;

        // The same area with silent spheres, kept as the reference for how much the spheres add.
        const auto empty = renderSphereArea (window, 1.0f);

        // Levels from a tenth to full, each sphere its own colour.
        for (int i = 0; i < count; ++i)
        {
            auto& sphere = window.sphereVisualizers[(size_t) i];
            sphere.setColour (juce::Colour::fromHSV ((float) i / 10.0f, 0.3f, 0.9f, 1.0f));
            // With ten spheres the levels run from 0.1 to 1.0, with three they are 1/3, 2/3 and 1,
            // and a single one is at full level.
            sphere.level = (float) (i + 1) / (float) count;
        }

        for (const auto scale : { 1.0f, 1.25f, 2.0f })
        {
            SCOPED_TRACE (juce::String (count) + " spheres at scale " + juce::String (scale));
            juce::Image plain;

            {
                // Meant for this one render only: its scope ends before the cached renders begin.
                test::PlainSphereDrawing uncached (window);
                plain = renderSphereArea (window, scale);
            }

            // Twice: the first paint fills the caches, the second only copies them.
            const auto filling = renderSphereArea (window, scale);
            const auto copied = renderSphereArea (window, scale);

            // The cached background may round a handful of pixels by one level.
            EXPECT_LE (largestChannelDifference (plain, filling), 1);
            EXPECT_LE (largestChannelDifference (plain, copied), 1);
            // The two limits work together: a pixel may be off by one level, but fewer than 20 may
            // be off at all. A faint error spread over the whole background would pass the first
            // and fail this one.
            EXPECT_LT (countDifferingPixels (plain, copied), 20);
            if (scale == 1.0f)
            {
                // Without this, pictures with no spheres in them would match as well. It is
                // checked at scale 1 only, because the empty picture was rendered at that scale
                // and the sizes have to agree. Ten spheres must change more than 3000 pixels.
                EXPECT_GT (countDifferingPixels (copied, empty), 300 * count) << "the spheres were drawn";
            }
        }
    }
}

// As the host shows it: the editor's own zoom places the window, and the
// backdrop keeps its resampled copy where the zoom puts it on whole pixels.
TEST (MainPanel, CachedSphereDrawingLooksAsDrawingAfreshDoesAtTheEditorsZoom)
{
    test::EditorSession session;
    auto& window = session.window();
    window.stopTimer (ZerfalSpheresPluginWindow::refreshTimer);
    chooseSphereCount (*session.processor, 10);
    window.layoutSpheres (true);

    // No transform is added here: the scale comes from the way the editor places its window at its
    // current size.
    const auto renderEditor = [&session]
    {
        auto& editor = *session.editor;
        juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        return image;
    };

    for (const auto zoom : { 1.0, 1.25, 1.5, 2.0 })
    {
        SCOPED_TRACE ("zoom " + juce::String (zoom));
        // The size alone sets the zoom, so it must be changed before the three renders, which then
        // share one image size.
        session.editor->setSize (juce::roundToInt (ZerfalSpheresEditor::designWidth * zoom), juce::roundToInt (ZerfalSpheresEditor::designHeight * zoom));
        juce::Image plain;

        {
            test::PlainSphereDrawing uncached (window);
            plain = renderEditor();
        }

        const auto filling = renderEditor();
        const auto copied = renderEditor();

        EXPECT_LE (largestChannelDifference (plain, filling), 1);
        EXPECT_LE (largestChannelDifference (plain, copied), 1);
        EXPECT_LT (countDifferingPixels (plain, copied), 20);
    }
}

// A level change repaints only the area the old and new drawings cover, so
// nothing a sphere draws, glow included, may fall outside that area.
TEST (MainPanel, SphereDrawsNothingOutsideItsDrawnArea)
{
    test::EditorSession session;
    auto& window = session.window();
    window.stopTimer (ZerfalSpheresPluginWindow::refreshTimer);

    // The two counts give the two sphere sizes, 25 px across with ten spheres and 40 px with one.
    for (const auto count : { 10, 1 })
    {
        chooseSphereCount (*session.processor, count);
        window.layoutSpheres (true);
        auto& sphere = window.sphereVisualizers[0];
        sphere.setColour (juce::Colour (0xff40a0e0));

        for (const auto level : { 0.1f, 0.5f, 1.0f })
        {
            sphere.setLevel (level);
            // In the sphere's own unscaled coordinates, so it is multiplied by the scale before
            // being compared with image pixels.
            const auto area = sphere.drawnArea (level);

            for (const auto scale : { 1.0f, 1.25f, 2.0f })
            {
                SCOPED_TRACE (juce::String (count) + " spheres, level " + juce::String (level) + " at scale " + juce::String (scale));
                // Starts fully transparent, so a pixel with any alpha at all is one that the
                // sphere drew on.
                juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) sphere.getWidth() * scale), juce::roundToInt ((float) sphere.getHeight() * scale), true, juce::SoftwareImageType());

                {
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    sphere.paintEntireComponent (g, true);
                }

                const auto inside = area.toFloat() * scale;
                int drawnOutside = 0, drawnInside = 0;

                for (int y = 0; y < image.getHeight(); ++y)
                {
                    for (int x = 0; x < image.getWidth(); ++x)
                    {
                        if (image.getPixelAt (x, y).getAlpha() == 0)
                            continue;

                        // The whole pixel has to lie inside. If the area ends at 10, that is 12.5
                        // at scale 1.25, so pixel 11 is the last one inside and pixel 12, which
                        // straddles the edge, counts as outside.
                        if (inside.contains (juce::Rectangle<float> ((float) x, (float) y, 1.0f, 1.0f)))
                            ++drawnInside;
                        else
                            ++drawnOutside;
                    }
                }

                EXPECT_EQ (drawnOutside, 0);
                // A sphere that drew nothing would otherwise pass the check before this one.
                EXPECT_GT (drawnInside, 0);
            }
        }
    }

    // At level zero there is nothing to cover, in keeping with a silent sphere needing no further
    // paints.
    EXPECT_TRUE (window.sphereVisualizers[0].drawnArea (0.0f).isEmpty());
}
