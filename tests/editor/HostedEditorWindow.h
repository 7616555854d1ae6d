#pragma once

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace test
{
/** The plug-in's editor as a host shows it: the view that JUCE's VST3
        hosting makes of the plug-in's editor, inside a desktop window. The
        plug-in draws into its own X window embedded in this one and attaches
        to the host's run loop once the view is on screen. */
class HostedEditorWindow : public juce::DocumentWindow
{
public:
    explicit HostedEditorWindow (juce::AudioPluginInstance& instance)
        : juce::DocumentWindow ("Zerfal Spheres", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (false);
        setTitleBarHeight (0);

        if (auto* created = instance.createEditorIfNeeded())
        {
            editor.reset (created);
            setContentNonOwned (editor.get(), true);
        }

        setTopLeftPosition (100, 100);
        setVisible (true);
    }

    ~HostedEditorWindow() override
    {
        // JUCE's embedding component answers the plug-in window's configure
        // events with async calls that do not check it still exists. Letting
        // go of that window first stops new ones; those queued run before it goes.
        if (auto* embedding = findEmbedding())
            embedding->removeClient();

        runQueuedCalls();
        clearContentComponent();
        editor.reset();
    }

    void closeButtonPressed() override {}

    /** The host side of the editor; null when the plug-in made none. */
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    juce::Rectangle<int> getEditorScreenBounds() const
    {
        return editor->getScreenBounds();
    }

    /** Asks for a size as a host's frame would; the plug-in's constraints decide. */
    void requestEditorSize (int width, int height)
    {
        editor->setSize (width, height);
    }

    bool waitForEditorSize (int width, int height, int timeoutMilliseconds = 10000)
    {
        return pumpMessagesUntil ([this, width, height]
                                  { return editor->getWidth() == width && editor->getHeight() == height; },
                                  timeoutMilliseconds);
    }

private:
    juce::XEmbedComponent* findEmbedding() const
    {
        if (editor != nullptr)
            for (auto* child : editor->getChildren())
                if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
                    return embedding;

        return nullptr;
    }

    // The message queue runs in order: once a call posted now has run, so has every earlier one.
    static void runQueuedCalls()
    {
        auto ran = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([ran] { *ran = true; });
        pumpMessagesUntil ([ran] { return *ran; }, 10000);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace test
