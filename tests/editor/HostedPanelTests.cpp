// The main panel as a host's user meets it: the built VST3 loaded through
// JUCE's VST3 hosting, its editor on screen, audio running on its own thread.

#include "tests/editor/HostedAudio.h"
#include "tests/editor/HostedEditorWindow.h"
#include "tests/editor/ScreenCapture.h"

#include <gtest/gtest.h>

namespace
{
constexpr int generousMilliseconds = 10000;
constexpr int settleMilliseconds = 1000;

struct HostedPanelSession
{
    HostedPanelSession()
    {
        test::clearSettingsBase();
        plugin = test::loadPlugin();

        if (plugin != nullptr)
        {
            plugin->prepare (48000.0, 512);
            window = std::make_unique<test::HostedEditorWindow> (plugin->getInstance());
        }
    }

    ~HostedPanelSession()
    {
        audio.reset();
        window.reset();
        plugin.reset();
    }

    bool isOpen() const { return window != nullptr && window->getEditor() != nullptr; }

    void set (const char* name, float normalisedValue)
    {
        auto* parameter = plugin->findParameter (name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalisedValue);
    }

    void startAudio() { audio = std::make_unique<test::HostedAudio> (*plugin); }

    juce::Image captureWindow() const
    {
        return test::captureScreenArea (window->getEditorScreenBounds());
    }

    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<test::HostedEditorWindow> window;
    std::unique_ptr<test::HostedAudio> audio;
};

// Sphere i of five, in window coordinates at scale 1.
juce::Rectangle<int> fiveSphereSlot (int i)
{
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

            if (distance > 24)
                ++changed;
        }
    }

    return changed;
}

// Waits until a capture stays the same for half a second: the levels have settled.
juce::Image captureWhenSteady (HostedPanelSession& session, juce::Rectangle<int> area)
{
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
    session.set ("Delay Enable", 0.0f);
    session.startAudio();

    const juce::Rectangle<int> strip { 64, 71, 351, 66 };
    const auto silent = captureWhenSteady (session, strip);
    ASSERT_TRUE (silent.isValid());

    session.audio->amplitude = 0.0005f;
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
        const auto quietArea = pixelsChangedIn (quiet, silent, slot);
        const auto loudArea = pixelsChangedIn (loud, silent, slot);
        EXPECT_GT (quietArea, 0);
        EXPECT_GT (loudArea, quietArea);

        // Each sphere is centred in its slot (with ten the centres would be gaps).
        const auto centre = slot.getCentre();
        EXPECT_GT (pixelsChangedIn (loud, silent, { centre.x - 1, centre.y - 1, 3, 3 }), 8);

        // A full sphere is 40 px across: it stays inside its slot.
        EXPECT_LT (loudArea, 66 * 48);
        EXPECT_GT (loudArea, 900);
    }

    // Nothing outside the five slots.
    EXPECT_EQ (pixelsChangedIn (loud, silent, { 64, 71, 11, 66 }), 0);
    EXPECT_EQ (pixelsChangedIn (loud, silent, { 405, 71, 10, 66 }), 0);

    session.audio->amplitude = 0.0f;
    ASSERT_TRUE (test::pumpMessagesUntil ([&]
                                          {
                                              const auto shot = session.captureWindow();
                                              for (int i = 0; i < 5; ++i)
                                                  if (pixelsChangedIn (shot, silent, fiveSphereSlot (i)) > 0)
                                                      return false;
                                              return true; },
                                          3 * generousMilliseconds));
}
