// The strings the host state carries, the preset path and the parameter
// locks, met from two threads: a host saving and restoring its state on a
// thread of its own while the editor locks, unlocks and picks presets. Run
// under ThreadSanitizer, any race between them fails the test.

#include "editor/controls/ControlMenu.h"
#include "editor/controls/WendleKnob.h"
#include "tests/editor/EditorSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (StateAcrossThreads, HostSavesAndRestoresWhileTheEditorLocksAndPicksPresets)
{
    test::EditorSession session;
    auto& processor = *session.processor;
    auto& window = session.window();

    const auto user = processor.settings.getPresetsFolder().getChildFile ("User");
    const juce::String names[] = { "A.vsp", "B.vsp", "C.vsp" };

    for (const auto& name : names)
        ASSERT_TRUE (processor.savePresetFile (user.getChildFile (name)).wasOk());

    window.presetBox.refresh (false);

    // A state of its own for the host to restore now and then.
    processor.setCurrentPresetPath ("/host/restored.vsp");
    processor.setParameterLocks ({ "Mix", "Filter Q" }, "Mix|Filter Q");
    juce::MemoryBlock restoredState;
    processor.getStateInformation (restoredState);

    std::atomic<bool> editing { true };
    std::atomic<int> hostRounds { 0 };

    std::thread host ([&]
                      {
                          while (editing)
                          {
                              juce::MemoryBlock state;
                              processor.getStateInformation (state);

                              const auto element = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
                              EXPECT_TRUE (element != nullptr && element->hasAttribute ("ParameterLock"));

                              if (hostRounds++ % 4 == 0)
                                  processor.setStateInformation (restoredState.getData(), (int) restoredState.getSize());
                          } });

    constexpr int editorRounds = 60;

    for (int round = 0; round < editorRounds; ++round)
    {
        window.actionListenerCallback (round % 2 == 0 ? wendle::ControlMessage::lockParameterAll : wendle::ControlMessage::unlockParameterAll);

        auto* knob = window.knobs[round % window.knobs.size()];
        knob->locked = ! knob->locked;
        window.actionListenerCallback (wendle::ControlMessage::lockParameterUpdate);

        window.presetCommands.onNextPresetClicked();
        test::pumpMessages (5);
    }

    // The host has had its turns while the editor worked.
    EXPECT_TRUE (test::pumpMessagesUntil ([&]
                                          { return hostRounds > editorRounds; },
                                          10000));
    editing = false;
    host.join();

    // Each string is one writer's whole text: a list always matches its names.
    EXPECT_EQ (processor.getLockedParameterList(), processor.getLockedParameterNames().joinIntoString ("|"));
}
