// The main panel as a host's user meets it: the built VST3 loaded through
// JUCE's VST3 hosting, its editor on screen, audio running on its own thread.

#include "editor/design/PanelLayout.h"
#include "tests/editor/GestureRecorder.h"
#include "tests/editor/HostedAudio.h"
#include "tests/editor/HostedEditorWindow.h"
#include "tests/editor/RealPointer.h"
#include "tests/editor/ScreenCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <utility>

namespace
{
// An upper bound for waits that poll a condition, so a passing test seldom spends it. The settle
// time below is different: it is handed to pumpMessages as a fixed pause, so each use adds that
// much to the run.
constexpr int generousMilliseconds = 10000;
constexpr int settleMilliseconds = 1000;

// One loaded plug-in with its editor window and, on request, its audio thread. The constructor
// cannot use gtest's ASSERT macros, which return from void functions, so a failed load only leaves
// members null. Each test therefore asserts isOpen() before it touches anything else here.
struct HostedPanelSession
{
    HostedPanelSession()
    {
        // This comes before the load, so that the new instance cannot pick up what an earlier
        // session left there.
        test::clearSettingsBase();
        plugin = test::loadPlugin();

        if (plugin != nullptr)
        {
            // The block size matches the default of HostedAudio, which startAudio() relies on.
            // Change both together, or the audio thread would send blocks of another size than the
            // one prepared.
            plugin->prepare (48000.0, 512);
            window = std::make_unique<test::HostedEditorWindow> (plugin->getInstance());
        }
    }

    ~HostedPanelSession()
    {
        // The order matters. The audio thread calls processBlock through a reference to the
        // plug-in, and its destructor joins that thread, so it goes first. The window holds an
        // editor made by the plug-in's instance, so it goes before the plug-in.
        audio.reset();
        window.reset();
        plugin.reset();
    }

    // False in two cases: the plug-in did not load, so there is no window, or it loaded but made
    // no editor.
    bool isOpen() const { return window != nullptr && window->getEditor() != nullptr; }

    // Takes a value from 0 to 1. An unknown name records a failure but returns only from this
    // method, so the calling test goes on. Listeners are told of the change too: a GestureRecorder
    // that is already attached gets a "set" entry, which is why tests clear its events after
    // calling this.
    void set (const char* name, float normalisedValue)
    {
        auto* parameter = plugin->findParameter (name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalisedValue);
    }

    // The noise starts at amplitude 0, so a test has true silence until it sets a level.
    void startAudio() { audio = std::make_unique<test::HostedAudio> (*plugin); }

    juce::Image captureWindow() const
    {
        // Reads the screen rather than the component, so a menu that lies over the editor is in
        // the picture as well. Pixel (0, 0) is the editor's top-left corner, which lets tests use
        // editor coordinates directly on the image.
        return test::captureScreenArea (window->getEditorScreenBounds());
    }

    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<test::HostedEditorWindow> window;
    std::unique_ptr<test::HostedAudio> audio;
};

// Sphere i of five, in window coordinates at scale 1.
juce::Rectangle<int> fiveSphereSlot (int i)
{
    // The slots touch without overlapping: slot 0 covers x 75 to 141 and slot 4 covers x 339 to
    // 405, right edges excluded.
    return { 75 + 66 * i, 80, 66, 48 };
}

// Pixels of the slot that differ clearly from the same slot in the reference.
int pixelsChangedIn (const juce::Image& shot, const juce::Image& reference, juce::Rectangle<int> slot)
{
    int changed = 0;

    for (int y = slot.getY(); y < slot.getBottom(); ++y)
    {
        for (int x = slot.getX(); x < slot.getRight(); ++x)
        {
            const auto a = shot.getPixelAt (x, y), b = reference.getPixelAt (x, y);
            const auto distance = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                                  + std::abs (a.getBlue() - b.getBlue());

            // The distance sums three channels, so a shift of 8 in each gives 24 and is ignored,
            // while 9 in each gives 27 and counts. Small differences in shading thus do not pass
            // for a sphere.
            if (distance > 24)
                ++changed;
        }
    }

    return changed;
}

// Waits until a capture stays the same for half a second: the levels have settled.
juce::Image captureWhenSteady (HostedPanelSession& session, juce::Rectangle<int> area)
{
    // Only the given area is compared, and exactly, but the whole window is returned. After 40
    // rounds of 500 ms, about 20 seconds, the latest capture comes back even if it never held
    // still, and nothing tells the caller so. An invalid capture never counts as steady.
    juce::Image last = session.captureWindow();

    for (int attempt = 0; attempt < 40; ++attempt)
    {
        test::pumpMessages (500);
        auto next = session.captureWindow();
        bool same = next.isValid() && last.isValid();

        for (int y = area.getY(); same && y < area.getBottom(); ++y)
            for (int x = area.getX(); same && x < area.getRight(); ++x)
                same = next.getPixelAt (x, y) == last.getPixelAt (x, y);

        if (same)
            return next;

        last = next;
    }

    return last;
}
} // namespace

TEST (HostedPanel, SpheresGrowWithTheSignalAndVanishInSilence)
{
    HostedPanelSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));

    // Choice index 4 of 0 .. 9: five spheres.
    session.set ("Spheres", 4.0f / 9.0f);
    // Echoes would keep a level up after the input drops, and the last step of this test waits for
    // silence.
    session.set ("Delay Enable", 0.0f);
    session.startAudio();

    // The five slots with a margin round them: 11 px on the left, 10 on the right and 9 above and
    // below. Steadiness is judged here alone, so changes elsewhere in the panel do not hold up the
    // captures.
    const juce::Rectangle<int> strip { 64, 71, 351, 66 };
    const auto silent = captureWhenSteady (session, strip);
    ASSERT_TRUE (silent.isValid());

    // The audio thread reads the amplitude once per block, so a new level takes effect from the
    // next block on. The two levels used here are a factor of 1000, or 60 dB, apart.
    session.audio->amplitude = 0.0005f;
    // Without this pause the first two captures might both still show the level before, and
    // captureWhenSteady would take that for settled.
    test::pumpMessages (settleMilliseconds);
    const auto quiet = captureWhenSteady (session, strip);

    session.audio->amplitude = 0.5f;
    test::pumpMessages (settleMilliseconds);
    const auto loud = captureWhenSteady (session, strip);
    test::writeArtefactPng (loud, "hosted-panel-five-spheres-loud.png");
    test::writeArtefactPng (quiet, "hosted-panel-five-spheres-quiet.png");

    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE ("sphere " + juce::String (i));
        const auto slot = fiveSphereSlot (i);
        // Both counts are taken against the silent capture, so the panel's fixed background
        // cancels out and only the sphere itself is left.
        const auto quietArea = pixelsChangedIn (quiet, silent, slot);
        const auto loudArea = pixelsChangedIn (loud, silent, slot);
        EXPECT_GT (quietArea, 0);
        EXPECT_GT (loudArea, quietArea);

        // Each sphere is centred in its slot (with ten the centres would be gaps).
        const auto centre = slot.getCentre();
        // The square has nine pixels, so more than 8 means all of them changed. For sphere 0 the
        // centre is (108, 104), and the square runs from (107, 103) to (109, 105).
        EXPECT_GT (pixelsChangedIn (loud, silent, { centre.x - 1, centre.y - 1, 3, 3 }), 8);

        // A full sphere is 40 px across: it stays inside its slot.
        EXPECT_LT (loudArea, 66 * 48);
        // A disc 40 px across covers about 1257 pixels, which lies between this lower bound and
        // the slot's 3168. A disc of about 34 px would already fall to 900.
        EXPECT_GT (loudArea, 900);
    }

    // Nothing outside the five slots.
    EXPECT_EQ (pixelsChangedIn (loud, silent, { 64, 71, 11, 66 }), 0);
    // The last slot ends at 339 + 66 = 405, where this column begins; it ends with the strip at
    // 415.
    EXPECT_EQ (pixelsChangedIn (loud, silent, { 405, 71, 10, 66 }), 0);

    session.audio->amplitude = 0.0f;
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          {
                                              // Each poll takes a fresh picture and compares it
                                              // with the first silent one. The test passes once
                                              // all five slots are back to it within the colour
                                              // tolerance, and gives up after 30 seconds.
                                              const auto shot = session.captureWindow();
                                              for (int i = 0; i < 5; ++i)
                                                  if (pixelsChangedIn (shot, silent, fiveSphereSlot (i)) > 0)
                                                      return false;
                                              return true; },
                                          3 * generousMilliseconds));
}

namespace
{
/** The X server's own pointer at positions in the editor at scale 1. */
struct PanelPointer
{
    // The origin is the editor's top-left corner on the screen, read once, so the window must not
    // move while this object is in use.
    explicit PanelPointer (juce::Point<int> editorOrigin)
        : origin (editorOrigin)
    {
    }

    // These are screen coordinates, not offsets from the origin. The point lies clear of the
    // editor at both sizes used here, so no control is left under the pointer for the next test.
    ~PanelPointer() { pointer.moveTo ({ 1900, 1060 }); }

    void moveTo (juce::Point<int> position)
    {
        pointer.moveTo (origin + position);
        // The editor runs on this thread's message loop, so it cannot react to the move until
        // messages are pumped. Pressing straight away could find it still at the old position.
        test::pumpMessages (40);
    }

    void click (juce::Point<int> position, int button = test::RealPointer::left)
    {
        moveTo (position);
        pointer.press (button);
        test::pumpMessages (30);
        pointer.release (button);
        test::pumpMessages (200);
    }

    void dragUp (juce::Point<int> from, int pixels)
    {
        moveTo (from);
        pointer.press (test::RealPointer::left);
        test::pumpMessages (50);

        // Moves in steps of 5 px, so the knob sees a real drag with values in between and not one
        // jump. A distance of 40 gives eight moves; one that is no multiple of 5 stops short, so
        // 12 ends at 10.
        for (int moved = 5; moved <= pixels; moved += 5)
            moveTo (from.translated (0, -moved));

        pointer.release (test::RealPointer::left);
        test::pumpMessages (200);
    }

    /** One notch of the wheel: X buttons 4 (up) and 5 (down). */
    void wheelStep (juce::Point<int> position, bool up) { click (position, up ? 4 : 5); }

    test::RealPointer pointer;
    juce::Point<int> origin;
};

namespace layout = design::layout;

juce::Point<int> centreOfKnob (size_t index)
{
    return layout::knobs[index].bounds.getCentre();
}

// The randomizer test records these before the click and expects them unchanged after it.
const char* const switchNames[] = { "Bypass", "Delay Sync", "Delay Enable", "Delay Stereo", "Send" };
const auto delaySyncSwitch = layout::switches[layout::delaySyncButton].bounds.getCentre();
// The top bar's buttons are 25 px square.
const auto randomizerButton = layout::randomizer.translated (12, 12);

/** The bounds of the pixels that differ between two captures. */
juce::Rectangle<int> changedArea (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> within)
{
    // Any difference counts here, unlike in pixelsChangedIn, and one stray pixel widens the
    // result, so callers keep the search area tight. Changes at (10, 10) and (30, 20) give a
    // rectangle at (10, 10), 21 wide and 11 high. With no change the result is empty, and the
    // callers' height checks fail.
    juce::RectangleList<int> changed;

    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                changed.addWithoutMerging ({ x, y, 1, 1 });

    return changed.getBounds();
}

// Unpacks the state in layers: the host's XML, its IComponent child as base64 text, and inside
// that the plug-in's own XML with the attribute. A layer that is absent leaves the next one empty,
// so a broken chain ends in the placeholder text, while settings without the attribute give an
// empty string.
juce::String lockedListInHostState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    const auto head = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    juce::MemoryBlock component;

    if (head != nullptr)
        if (auto* child = head->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    const auto settings = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    return settings != nullptr ? settings->getStringAttribute ("ParameterLock") : "(no settings element)";
}

bool isOnGrid (float value, float step)
{
    // The tolerance is a thousandth of a step, not an absolute value. With a step of 0.01, 0.37
    // gives 37 and passes, while 0.123456 gives 12.3456 and fails.
    return std::abs (value / step - std::round (value / step)) < 1.0e-3f;
}
} // namespace

TEST (HostedPanel, KnobDragsSwitchClicksAndWheelStepsReachTheHost)
{
    HostedPanelSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));
    test::pumpMessages (settleMilliseconds);

    PanelPointer pointer (session.window->getEditorScreenBounds().getTopLeft());
    ASSERT_TRUE (pointer.pointer.isAvailable());
    test::GestureRecorder host;
    auto& instance = session.plugin->getInstance();
    instance.addListener (&host);

    {
        SCOPED_TRACE ("a drag on Filter Cutoff");
        auto* cutoff = session.plugin->findParameter ("Filter Cutoff");
        const auto before = cutoff->getValue();
        pointer.dragUp (centreOfKnob (layout::cutoffKnob), 40);
        // The drag's last events may reach the host after the button is up, so the record is read
        // only once the gesture has closed.
        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return host.eventsOf (cutoff->getParameterIndex()).contains ("end"); },
                                              generousMilliseconds));

        const auto events = host.eventsOf (cutoff->getParameterIndex());
        EXPECT_EQ (events[0], "begin");
        EXPECT_EQ (events[events.size() - 1], "end");
        // The search starts at entry 1, past the opening "begin". With the next check, which wants
        // the first "end" to be the last entry, this proves there was exactly one gesture.
        EXPECT_EQ (events.indexOf ("begin", false, 1), -1) << events.joinIntoString (",");
        EXPECT_EQ (events.indexOf ("end"), events.size() - 1) << events.joinIntoString (",");
        EXPECT_GE (events.size(), 4) << "value changes between the two";
        EXPECT_GT (cutoff->getValue(), before + 0.1f) << "up turns it up";
    }

    auto* delaySync = session.plugin->findParameter ("Delay Sync");
    const auto syncIndex = delaySync->getParameterIndex();
    const auto wasOn = delaySync->getValue() >= 0.5f;

    // The first click flips whatever state the plug-in started in and the second restores it, so
    // both directions are tested without assuming a default.
    for (const auto on : { ! wasOn, wasOn })
    {
        SCOPED_TRACE (on ? "a click turns Delay Sync on" : "a click turns Delay Sync off");
        // Otherwise the "end" of the click before would satisfy the wait below at once.
        host.events.clear();
        pointer.click (delaySyncSwitch);
        ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                              { return host.eventsOf (syncIndex).contains ("end"); },
                                              generousMilliseconds));

        const auto events = host.eventsOf (syncIndex);
        ASSERT_GE (events.size(), 3) << events.joinIntoString (",");
        EXPECT_EQ (events[0], "begin");
        EXPECT_EQ (events[events.size() - 1], "end");

        // Repeats of the same value are accepted, but a value on the way or a flip back is not.
        for (int i = 1; i < events.size() - 1; ++i)
            EXPECT_EQ (events[i], on ? "set 1.00" : "set 0.00");

        EXPECT_EQ (delaySync->getValue(), on ? 1.0f : 0.0f);
    }

    {
        SCOPED_TRACE ("a wheel step on Spheres");
        auto* spheres = session.plugin->findParameter ("Spheres");
        session.set ("Spheres", 4.0f / 9.0f);
        // Gives the knob time to take over the new value, so the wheel starts from index 4. The
        // clear that follows drops the "set" entry made by the test itself.
        test::pumpMessages (300);
        host.events.clear();

        for (const auto& step : { std::pair { true, 5 }, std::pair { false, 4 }, std::pair { false, 3 } })
        {
            pointer.wheelStep (centreOfKnob (layout::spheresKnob), step.first);
            // The choice has ten values, so index 5 is stored as 5/9, and multiplying by 9 and
            // rounding gives the index back.
            EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                                  { return juce::roundToInt (spheres->getValue() * 9.0f) == step.second; },
                                                  generousMilliseconds))
                << "choice index " << step.second << ", value " << spheres->getValue();
        }

        // This holds for Spheres. For Delay Feedback the next test expects a notch of the wheel to
        // be wrapped in a gesture.
        EXPECT_FALSE (host.eventsOf (spheres->getParameterIndex()).contains ("begin")) << "a wheel step is no gesture";
    }

    // The recorder is a local that goes before the session does, and the plug-in would keep a
    // pointer to it.
    instance.removeListener (&host);
}

namespace
{
/** The first nesting in the host's record: a begin while one parameter's
        gesture is open, an end while none is, or a gesture left open. */
juce::String findNestedGesture (const juce::StringArray& events)
{
    // Keyed by parameter index, so gestures of different parameters may overlap. A new key starts
    // as false, and std::exchange stores the new state while returning the old: for "begin 3",
    // "begin 3" it returns false, then true, and the second is reported. An "end 3" with nothing
    // before it finds false and is reported too.
    std::map<juce::String, bool> open;

    for (const auto& event : events)
    {
        const auto words = juce::StringArray::fromTokens (event, " ", "");

        if (words[0] == "begin" && std::exchange (open[words[1]], true))
            return "a second begin of parameter " + words[1];

        if (words[0] == "end" && ! std::exchange (open[words[1]], false))
            return "an end of parameter " + words[1] + " outside a gesture";
    }

    // This also makes the result non-empty while a drag is still under way, which settle() in the
    // next test uses to wait for the end.
    for (const auto& [index, isOpen] : open)
        if (isOpen)
            return "parameter " + index + " left in a gesture";

    return {};
}
} // namespace

TEST (HostedPanel, MouseSequencesGiveTheHostUnnestedGestures)
{
    HostedPanelSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));
    test::pumpMessages (settleMilliseconds);

    PanelPointer pointer (session.window->getEditorScreenBounds().getTopLeft());
    auto& x = pointer.pointer;
    ASSERT_TRUE (x.isAvailable());
    test::GestureRecorder host;
    auto& instance = session.plugin->getInstance();
    instance.addListener (&host);

    const auto feedback = centreOfKnob (layout::feedbackKnob);
    const auto spheres = centreOfKnob (layout::spheresKnob);

    // Short pauses: a double click's presses come within JUCE's 400 ms.
    const auto tap = [&] (int button)
    {
        x.press (button);
        test::pumpMessages (30);
        x.release (button);
        test::pumpMessages (30);
    };
    const auto clickAt = [&] (juce::Point<int> at)
    {
        pointer.moveTo (at);
        tap (test::RealPointer::left);
    };
    const auto doubleClickAt = [&] (juce::Point<int> at)
    {
        pointer.moveTo (at);
        // The pointer does not move between the taps, and the presses are about 60 ms apart, so
        // they join as a double click.
        tap (test::RealPointer::left);
        tap (test::RealPointer::left);
    };
    const auto withKey = [&] (void (test::RealPointer::*setKey) (bool), const std::function<void()>& action)
    {
        (x.*setKey) (true);
        // The key has to be seen as down before the action's press arrives. It is released only
        // after the action, whose own pauses have by then delivered the button's release.
        test::pumpMessages (30);
        action();
        (x.*setKey) (false);
    };
    const auto wheelNotch = [&] (bool up)
    {
        tap (up ? 4 : 5);
        // X times its events in milliseconds, and a Slider drops a wheel
        // event with the time of the one before.
        test::pumpMessages (20);
    };
    // A drag up from the point, with something done half way.
    const auto dragWith = [&] (juce::Point<int> from, const std::function<void()>& halfWay)
    {
        // Moves 10 px at a time and carries on for another 10 px after the interruption, so a
        // sequence also shows whether the drag survives it.
        pointer.moveTo (from);
        x.press (test::RealPointer::left);
        test::pumpMessages (50);
        pointer.moveTo (from.translated (0, -10));
        pointer.moveTo (from.translated (0, -20));
        halfWay();
        pointer.moveTo (from.translated (0, -30));
        x.release (test::RealPointer::left);
        test::pumpMessages (50);
    };

    struct Sequence
    {
        const char* name;
        const char* parameter;
        // Chosen so that the expected events can occur: from 0.8 a reset to 0.50 is a real change,
        // and 0.3 leaves room to drag up, since a recorded "1.00" would not match the pattern for
        // Delay Feedback.
        float startValue;
        std::function<void()> run;
        // The parameter's events joined by commas, matched as a whole.
        const char* expected;
    };

    // The patterns fix the gestures exactly but leave the number of values in a drag open, as that
    // depends on how many moves arrive. A notch or right click during a drag must therefore add no
    // "begin" or "end" of its own. A plain double click is expected to give three gestures, of
    // which only the last changes the value.
    const Sequence sequences[] = {
        { "a double click on a knob", "Delay Feedback", 0.8f, [&]
          { doubleClickAt (feedback); },
          "begin,end,begin,end,begin,set 0\\.50,end" },
        { "an alt-click on a knob", "Delay Feedback", 0.8f, [&]
          { withKey (&test::RealPointer::setAlt, [&]
                     { clickAt (feedback); }); },
          "begin,set 0\\.50,end" },
        { "an alt double click on a knob", "Delay Feedback", 0.8f, [&]
          { withKey (&test::RealPointer::setAlt, [&]
                     { doubleClickAt (feedback); }); },
          "begin,set 0\\.50,end,begin,end,begin,end" },
        { "a shift-click on a knob", "Delay Feedback", 0.8f, [&]
          {
              withKey (&test::RealPointer::setShift, [&]
                       { clickAt (feedback); });
              // Shift is already up again here, so Escape arrives without a modifier.
              x.tapKey (XK_Escape);
          },
          "" },
        { "a wheel notch on a knob", "Delay Feedback", 0.8f, [&]
          {
              pointer.moveTo (feedback);
              wheelNotch (false);
          },
          "begin,set 0\\.[0-9]+,end" },
        { "wheel notches during a drag on a knob", "Delay Feedback", 0.3f, [&]
          { dragWith (feedback, [&]
                      { wheelNotch (true); wheelNotch (true); }); },
          "begin(,set 0\\.[0-9]+)+,end" },
        { "wheel notches during a drag on the Spheres knob", "Spheres", 4.0f / 9.0f, [&]
          { dragWith (spheres, [&]
                      { wheelNotch (false); wheelNotch (false); }); },
          "begin(,set [01]\\.[0-9]+)+,end" },
        { "a right click during a drag on a knob", "Delay Feedback", 0.3f, [&]
          { dragWith (feedback, [&]
                      { tap (test::RealPointer::right); }); },
          "begin(,set 0\\.[0-9]+)+,end" },
        { "a click on a switch", "Delay Sync", 1.0f, [&]
          { clickAt (delaySyncSwitch); },
          "begin,set 0\\.00,end" },
        { "a double click on a switch", "Delay Sync", 1.0f, [&]
          { doubleClickAt (delaySyncSwitch); },
          "begin,set 0\\.00,end,begin,set 1\\.00,end" },
        { "a wheel notch down on a switch that is on", "Delay Sync", 1.0f, [&]
          {
              pointer.moveTo (delaySyncSwitch);
              wheelNotch (false);
          },
          "begin,set 0\\.00,end" },
    };

    // A loaded machine can hand a sequence's last events over late: wait until
    // the record has been still for a while and every gesture has closed.
    const auto settle = [&]
    {
        constexpr juce::uint32 stillMilliseconds = 300;
        // Polls in rounds of one second, with a nudge after each that did not settle, for at most
        // ten rounds. The nudges alternate between x 240 and 241, because a move to the same spot
        // would be no move. If the record never settles, this returns quietly and leaves the
        // failure to the checks after it.
        constexpr int nudgeAfterMilliseconds = 1000;
        // No record has this size, so the first poll restarts the clock and a full 300 ms of
        // stillness is needed each time.
        auto count = -1;
        auto stillSince = juce::Time::getMillisecondCounter();

        const auto settled = [&]
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (host.events.size() != count)
            {
                count = host.events.size();
                stillSince = now;
            }

            // The counter is unsigned, so the difference stays right even when it wraps round to
            // zero.
            return now - stillSince >= stillMilliseconds && findNestedGesture (host.events).isEmpty();
        };

        // Instrumented builds can leave the last events in the plug-in's X
        // queue until another event comes, as a user's next move would: a
        // move with no button held hands them over.
        for (int waited = 0; waited < generousMilliseconds && ! test::pumpMessagesUntil (settled, nudgeAfterMilliseconds); waited += nudgeAfterMilliseconds)
            pointer.moveTo ({ 240 + (waited / nudgeAfterMilliseconds) % 2, 450 });
    };

    // What the host recorded for each sequence, for a person to read.
    juce::StringArray table { "mouse sequence | parameter | what the host recorded" };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.name);
        auto* parameter = session.plugin->findParameter (sequence.parameter);
        ASSERT_NE (parameter, nullptr);
        session.set (sequence.parameter, sequence.startValue);
        // The refresh shows the value; a type-in balloon has closed; the
        // next press cannot join this one as a double click.
        test::pumpMessages (800);
        // Settling comes before the clear, so that late events, including the one from setting the
        // start value, do not end up in this sequence's record.
        settle();
        host.events.clear();

        sequence.run();
        settle();

        const auto events = host.eventsOf (parameter->getParameterIndex()).joinIntoString (",");
        EXPECT_TRUE (std::regex_match (events.toStdString(), std::regex (sequence.expected)))
            << "the host saw \"" << events << "\"";
        // Looks at every parameter's events, while the pattern above covers just the one the
        // sequence is aimed at.
        EXPECT_EQ (findNestedGesture (host.events), juce::String()) << host.events.joinIntoString (",");
        table.add (juce::String (sequence.name) + " | " + sequence.parameter + " | " + events);
    }

    EXPECT_TRUE (test::getArtefactsFolder().getChildFile ("hosted-panel-gestures.txt").replaceWithText (table.joinIntoString ("\n") + "\n"));
    pointer.moveTo ({ 240, 450 });
    instance.removeListener (&host);
}

TEST (HostedPanel, ALockFromTheMenuReachesTheHostStateAndTheRandomizerSkipsIt)
{
    HostedPanelSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));
    test::pumpMessages (settleMilliseconds);

    PanelPointer pointer (session.window->getEditorScreenBounds().getTopLeft());
    ASSERT_TRUE (pointer.pointer.isAvailable());
    auto& instance = session.plugin->getInstance();
    const juce::Rectangle<int> wholeWindow { 0, 0, layout::windowWidth, layout::windowHeight };

    // A right click on Filter Cutoff opens its menu at the pointer; the
    // pointer on "Parameter Lock" opens the lock submenu beside it.
    const auto knob = centreOfKnob (layout::cutoffKnob);
    // The pointer is on the knob before the first capture, so any hover look is in both pictures
    // and the difference is the menu alone.
    pointer.moveTo (knob);
    const auto plain = session.captureWindow();
    pointer.click (knob, test::RealPointer::right);
    test::pumpMessages (300);
    const auto menuShot = session.captureWindow();
    const auto menu = changedArea (plain, menuShot, wholeWindow);
    test::writeArtefactPng (menuShot, "hosted-panel-knob-menu.png");
    ASSERT_GT (menu.getHeight(), 40) << menu.toString();
    EXPECT_LT (menu.getTopLeft().getDistanceFrom (knob), 10) << menu.toString();

    // Inside a 2 px border: "Edit Value", a separator, then "Parameter Lock" about 43 px down.
    pointer.moveTo ({ menu.getCentreX(), menu.getY() + 2 + 21 + 10 + 10 });
    test::pumpMessages (600);
    const auto submenuShot = session.captureWindow();
    test::writeArtefactPng (submenuShot, "hosted-panel-knob-lock-menu.png");
    // Searches only to the right of the menu, since the row under the pointer may change its look
    // as well. The area starts 60 px higher, in case the submenu opens above its row.
    const auto submenu = changedArea (menuShot, submenuShot, { menu.getRight(), menu.getY() - 60, 200, menu.getHeight() + 60 });
    ASSERT_GT (submenu.getHeight(), 40) << submenu.toString();

    // "Lock" is its first row.
    pointer.moveTo ({ submenu.getX() + 10, menu.getY() + 2 + 21 + 10 + 10 });
    pointer.click ({ submenu.getCentreX(), submenu.getY() + 2 + 10 });
    test::pumpMessages (300);
    // The names are joined by bars. Bypass is expected in the list although only Filter Cutoff was
    // locked here.
    EXPECT_EQ (lockedListInHostState (instance), "Filter Cutoff|Bypass");

    // Values the randomizer never picks, so every knob it sets shows it.
    const auto isOutput = [] (const juce::String& name)
    { return name == "Filter Output" || name == "Delay Output"; };

    // 0.123456 is on no multiple of 0.01, and 0.9 lies outside the 0.3515 to 0.6485 allowed for
    // the outputs below. A knob still at its marker was therefore not set.
    for (const auto& entry : layout::knobs)
        if (const juce::String name (entry.parameter); name != "Spheres")
            session.set (entry.parameter, isOutput (name) ? 0.9f : 0.123456f);

    std::map<juce::String, float> switchesBefore;

    for (const auto* name : switchNames)
        switchesBefore[name] = session.plugin->findParameter (name)->getValue();

    test::pumpMessages (300);
    test::GestureRecorder host;
    instance.addListener (&host);
    pointer.click (randomizerButton);

    // Filter Cutoff is left out because it is locked and should keep its marker, and Spheres
    // because it was given none. Waiting for either could last until the timeout.
    const auto allSet = [&]
    {
        for (const auto& entry : layout::knobs)
            if (const juce::String name (entry.parameter); name != "Spheres" && name != "Filter Cutoff")
                if (std::abs (session.plugin->findParameter (name)->getValue() - (isOutput (name) ? 0.9f : 0.123456f)) < 1.0e-5f)
                    return false;
        return true;
    };

    ASSERT_TRUE (test::pumpMessagesUntil (allSet, generousMilliseconds));
    // The locked knob gets time to change wrongly, so that its check below means something.
    test::pumpMessages (300);
    instance.removeListener (&host);

    for (const auto& entry : layout::knobs)
    {
        const juce::String name (entry.parameter);
        SCOPED_TRACE (name);
        const auto value = session.plugin->findParameter (name)->getValue();

        if (name == "Filter Cutoff")
        {
            EXPECT_NEAR (value, 0.123456f, 1.0e-5f) << "locked";
        }
        else if (isOutput (name))
        {
            // The limits are 99 steps of 0.0015 either side of the middle, 0.1485 in all, and the
            // grid check counts steps from that middle.
            EXPECT_GE (value, 0.5f - 0.1485f - 1.0e-5f);
            EXPECT_LE (value, 0.5f + 0.1485f + 1.0e-5f);
            EXPECT_TRUE (isOnGrid (value - 0.5f, 0.0015f)) << value;
        }
        else if (name == "Spheres")
        {
            // The Slider snaps to its tenths of the range.
            EXPECT_TRUE (isOnGrid (value, 0.1f) || isOnGrid (value, 1.0f / 9.0f)) << value;
        }
        else
        {
            // Together these allow the hundred values 0.00, 0.01 and so on up to 0.99.
            EXPECT_TRUE (isOnGrid (value, 0.01f)) << value;
            EXPECT_LE (value, 0.99f + 1.0e-5f);
        }
    }

    // Compared exactly, because a switch that is left alone keeps the very same value.
    for (const auto* name : switchNames)
        EXPECT_EQ (session.plugin->findParameter (name)->getValue(), switchesBefore[name]) << name;

    for (const auto& event : host.events)
        EXPECT_FALSE (event.startsWith ("begin")) << "the randomizer sets without gestures";
}

TEST (HostedPanel, ScreenshotsOfTheWholePanelAtScaleOneAndTwo)
{
    HostedPanelSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));

    // Index 6 counted from 0, so seven spheres.
    session.set ("Spheres", 6.0f / 9.0f);
    session.startAudio();
    session.audio->amplitude = 0.02f;

    struct Shot
    {
        int width;
        int height;
        const char* name;
    };

    // The second size doubles both sides of the first, which keeps the proportions and shows the
    // panel at scale 2.
    for (const auto& shot : { Shot { 480, 460, "main-panel-scale-1.png" }, Shot { 960, 920, "main-panel-scale-2.png" } })
    {
        SCOPED_TRACE (shot.name);
        session.window->requestEditorSize (shot.width, shot.height);
        ASSERT_TRUE (session.window->waitForEditorSize (shot.width, shot.height));
        // Leaves time for the panel to be redrawn at the new size and for the spheres to reach
        // their level.
        test::pumpMessages (2 * settleMilliseconds);

        const auto image = session.captureWindow();
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), shot.width);
        EXPECT_TRUE (test::writeArtefactPng (image, shot.name).existsAsFile());
        // A blank or half-drawn window would have few colours, so this catches an empty picture
        // without comparing it to a stored one.
        EXPECT_GT (test::countDistinctColours (image), 200);
    }
}
