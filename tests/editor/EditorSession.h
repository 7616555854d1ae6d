/*
 * Keeps a processor and its open editor alive for one test. The editor is built on a reference to
 * the processor, so teardown closes it first and pumps messages before the processor goes.
 */
#pragma once

#include "editor/ZerfalSpheresEditor.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"
#include "engine/processor/ZerfalSpheresProcessor.h"
#include "tests/editor/GestureRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace test
{
/** A processor with its editor open, built in this process. */
struct EditorSession
{
    // Pass false when the test has written settings files beforehand; the default clears them
    // before the processor exists.
    explicit EditorSession (bool cleanSettings = true)
    {
        if (cleanSettings)
            clearSettingsBase();

        processor = std::make_unique<ZerfalSpheresProcessor>();
        open();
    }

    ~EditorSession()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        pumpMessages (20);
        processor.reset();
    }

    void open() { editor = std::make_unique<ZerfalSpheresEditor> (*processor); }
    ZerfalSpheresPluginWindow& window() const { return *editor->getWindow(); }

    std::unique_ptr<ZerfalSpheresProcessor> processor;
    std::unique_ptr<ZerfalSpheresEditor> editor;
};
} // namespace test
