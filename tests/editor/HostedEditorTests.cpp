// The editor as a host meets it: the built VST3 loaded through JUCE's VST3
// hosting, its view put on screen in a desktop window, sized by the host's
// frame and by the plug-in itself.

#include "tests/editor/EditorSettingsFiles.h"
#include "tests/editor/HostedEditorWindow.h"
#include "tests/editor/ScreenCapture.h"

#include <gtest/gtest.h>

namespace
{
constexpr int generousMilliseconds = 10000;

// Long enough for the plug-in to take over the host's run loop and paint.
constexpr int settleMilliseconds = 1000;

struct HostedEditorSession
{
    HostedEditorSession()
        : plugin (test::loadPlugin())
    {
        if (plugin != nullptr)
            open();
    }

    ~HostedEditorSession()
    {
        window.reset();
        plugin.reset();
    }

    void open()
    {
        window = std::make_unique<test::HostedEditorWindow> (plugin->getInstance());
    }

    bool isOpen() const { return window != nullptr && window->getEditor() != nullptr; }
    juce::AudioProcessorEditor& editor() const { return *window->getEditor(); }

    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<test::HostedEditorWindow> window;
};

juce::StringPairArray storedWindowSize (const juce::String& value)
{
    juce::StringPairArray attributes;
    attributes.set ("WindowSize", value);
    return attributes;
}
} // namespace

TEST (HostedEditor, OpensAtTheDesignSizeOnACleanMachine)
{
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());

    EXPECT_TRUE (session.window->waitForEditorSize (480, 460));
}

TEST (HostedEditor, OpensOverAPresetFolderLinkedBackToTheRoot)
{
    test::clearSettingsBase();
    const auto presets = test::getPresetsFolder();
    ASSERT_TRUE (presets.getChildFile ("User/u.vsp").create().wasOk());
    ASSERT_TRUE (juce::File::createSymbolicLink (presets.getChildFile ("User/loop"), presets.getFullPathName(), false));

    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    EXPECT_TRUE (session.window->waitForEditorSize (480, 460));
}

TEST (HostedEditor, OpensAtTheStoredWindowSize)
{
    struct Case
    {
        const char* stored;
        int width;
        int height;
    };

    // Values outside 0.5 .. 2 are held at the limits when they are loaded.
    const Case cases[] = {
        { "0.75", 360, 345 },
        { "1.25", 600, 575 },
        { "2.0", 960, 920 },
        { "3", 960, 920 },
        { "0.1", 240, 230 },
        { "not a number", 240, 230 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        test::clearSettingsBase();
        test::writeProductSettings (storedWindowSize (c.stored));

        HostedEditorSession session;
        ASSERT_TRUE (session.isOpen());
        EXPECT_TRUE (session.window->waitForEditorSize (c.width, c.height));
    }
}

TEST (HostedEditor, HostResizesAreHeldToTheLimitsAndTheFixedAspect)
{
    struct Case
    {
        int requestedWidth;
        int requestedHeight;
        int width;
        int height;
    };

    const Case cases[] = {
        { 600, 575, 600, 575 },
        { 2000, 1917, 960, 920 },
        { 100, 96, 240, 230 },
        { 700, 460, 480, 460 }, // too wide for the aspect: the height decides
        { 480, 700, 480, 460 }, // too tall: the width decides
        { 960, 920, 960, 920 },
    };

    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));
    test::pumpMessages (settleMilliseconds);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requestedWidth) + " x " + juce::String (c.requestedHeight));
        session.window->requestEditorSize (c.requestedWidth, c.requestedHeight);
        EXPECT_TRUE (session.window->waitForEditorSize (c.width, c.height));
    }
}

TEST (HostedEditor, OpeningSavesTheScaleOnceAfterOneAndAHalfSeconds)
{
    test::clearSettingsBase();
    test::writeProductSettings (storedWindowSize ("0.75"));
    test::FileWriteCounter writes (test::getProductSettingsFile());

    const auto openedAt = juce::Time::getMillisecondCounter();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());

    ASSERT_TRUE (writes.pumpUntilWrites (1, generousMilliseconds));
    writes.pumpFor (2500);

    EXPECT_EQ (writes.getNumWrites(), 1);
    EXPECT_GE (writes.getWriteTime (0) - openedAt, 1400u);
    EXPECT_EQ (test::readStoredWindowSize(), 0.75);
}

TEST (HostedEditor, ABurstOfResizesSavesOnceWithTheFinalScale)
{
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());

    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    test::FileWriteCounter writes (test::getProductSettingsFile());
    const auto burstStart = juce::Time::getMillisecondCounter();

    for (const auto width : { 600, 720, 840 })
    {
        session.window->requestEditorSize (width, width * 460 / 480);
        writes.pumpFor (50);
    }

    ASSERT_TRUE (writes.pumpUntilWrites (1, generousMilliseconds));
    writes.pumpFor (2500);

    EXPECT_EQ (writes.getNumWrites(), 1);
    EXPECT_GE (writes.getWriteTime (0) - burstStart, 1400u);
    EXPECT_EQ (test::readStoredWindowSize(), 1.75);
    EXPECT_EQ (session.editor().getWidth(), 840);
    EXPECT_EQ (session.editor().getHeight(), 805);
}

TEST (HostedEditor, DoubleClickOnTheCornerResetsToScaleOneAndSaves)
{
    test::clearSettingsBase();
    test::writeProductSettings (storedWindowSize ("1.5"));

    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (720, 690));

    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    // A double click away from the corner changes nothing.
    test::FileWriteCounter writes (test::getProductSettingsFile());
    const auto bounds = session.window->getEditorScreenBounds();
    ASSERT_TRUE (test::doubleClickOnScreen (bounds.getTopLeft() + juce::Point<int> (15, 675)));
    writes.pumpFor (1000);
    EXPECT_EQ (writes.getNumWrites(), 0);
    EXPECT_EQ (session.editor().getWidth(), 720);

    ASSERT_TRUE (test::doubleClickOnScreen (bounds.getBottomRight() - juce::Point<int> (6, 6)));
    EXPECT_TRUE (session.window->waitForEditorSize (480, 460));
    ASSERT_TRUE (writes.pumpUntilWrites (1, generousMilliseconds));
    writes.pumpFor (2000);

    EXPECT_EQ (writes.getNumWrites(), 1);
    EXPECT_EQ (test::readStoredWindowSize(), 1.0);
}

TEST (HostedEditor, ClosingWithASavePendingKeepsTheScaleOnlyInTheProcessor)
{
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());

    test::FileWriteCounter openingWrite (test::getProductSettingsFile());
    ASSERT_TRUE (openingWrite.pumpUntilWrites (1, generousMilliseconds));

    test::FileWriteCounter writes (test::getProductSettingsFile());
    session.window->requestEditorSize (600, 575);
    ASSERT_TRUE (session.window->waitForEditorSize (600, 575));
    session.window.reset();

    writes.pumpFor (2500);
    EXPECT_EQ (writes.getNumWrites(), 0);
    EXPECT_EQ (test::readStoredWindowSize(), 1.0);

    // The next editor of the same instance opens at the unsaved size.
    session.open();
    ASSERT_TRUE (session.isOpen());
    EXPECT_TRUE (session.window->waitForEditorSize (600, 575));
}

TEST (HostedEditor, AcceleratedDrawingShowsTheSameWindowAndCloses)
{
    test::clearSettingsBase();
    juce::StringPairArray accelerate;
    accelerate.set ("VS-AccelerateGUI", "1");
    test::writeSharedSettings (accelerate);

    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));

    struct Shot
    {
        int width;
        int height;
        const char* name;
    };

    for (const auto& shot : { Shot { 480, 460, "hosted-editor-opengl-scale-1.png" }, Shot { 600, 575, "hosted-editor-opengl-scale-1.25.png" } })
    {
        SCOPED_TRACE (shot.name);
        session.window->requestEditorSize (shot.width, shot.height);
        ASSERT_TRUE (session.window->waitForEditorSize (shot.width, shot.height));
        test::pumpMessages (2 * settleMilliseconds);

        const auto image = test::captureScreenArea (session.window->getEditorScreenBounds());
        ASSERT_TRUE (image.isValid());
        EXPECT_TRUE (test::writeArtefactPng (image, shot.name).existsAsFile());
        EXPECT_GT (test::countDistinctColours (image), 200);
    }

    // The context covers the window, not the corner resizer beside it, which
    // still takes its double click.
    const auto bounds = session.window->getEditorScreenBounds();
    ASSERT_TRUE (test::doubleClickOnScreen (bounds.getBottomRight() - juce::Point<int> (6, 6)));
    EXPECT_TRUE (session.window->waitForEditorSize (480, 460));

    session.window.reset();
    test::pumpMessages (500);
}

TEST (HostedEditor, ScreenshotsAtScaleOneAndTwoShowThePlugInsDrawing)
{
    test::clearSettingsBase();
    HostedEditorSession session;
    ASSERT_TRUE (session.isOpen());
    ASSERT_TRUE (session.window->waitForEditorSize (480, 460));

    struct Shot
    {
        int width;
        int height;
        const char* name;
    };

    for (const auto& shot : { Shot { 480, 460, "hosted-editor-scale-1.png" }, Shot { 960, 920, "hosted-editor-scale-2.png" } })
    {
        SCOPED_TRACE (shot.name);
        session.window->requestEditorSize (shot.width, shot.height);
        ASSERT_TRUE (session.window->waitForEditorSize (shot.width, shot.height));
        test::pumpMessages (settleMilliseconds);

        const auto image = test::captureScreenArea (session.window->getEditorScreenBounds());
        ASSERT_TRUE (image.isValid());
        EXPECT_TRUE (test::writeArtefactPng (image, shot.name).existsAsFile());

        // The host paints its view black; the background artwork has many colours.
        EXPECT_GT (test::countDistinctColours (image), 200);
    }
}
