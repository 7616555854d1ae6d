#include "tests/support/TestEnvironment.h"

#include "tests/support/XErrors.h"
#include "tools/host/NoProxy.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace juce
{
// JUCE's own Linux message pump (juce_linux_Messaging.cpp). With modal loops
// off there is no runDispatchLoopUntil, so the tests drive the queue with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace test
{
namespace
{
    juce::File settingsBase;
} // namespace

juce::File getSettingsBase() { return settingsBase; }

juce::File getWebPageLog() { return settingsBase.getSiblingFile (settingsBase.getFileName() + "-web-pages.txt"); }

juce::File getProductSettingsFile() { return settingsBase.getChildFile ("Veltrasond/Settings/ZerfalSpheres.vss"); }
juce::File getSharedSettingsFile() { return settingsBase.getChildFile ("Veltrasond/Settings/Veltrasond.vss"); }
juce::File getPresetsFolder() { return settingsBase.getChildFile ("Veltrasond/Presets/ZerfalSpheres"); }

void clearSettingsBase()
{
    settingsBase.deleteRecursively();
    settingsBase.createDirectory();
}

std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);

    if (block.getSize() == 0)
        return {};

    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
}

ScopedEnvironment::ScopedEnvironment (const char* nameToSet, const juce::String& value)
    : name (nameToSet)
{
    if (const auto* old = std::getenv (name))
        previous = std::string (old);

    if (value.isEmpty())
        unsetenv (name);
    else
        setenv (name, value.toRawUTF8(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous.has_value())
        setenv (name, previous->c_str(), 1);
    else
        unsetenv (name);
}

juce::File getArtefactsFolder()
{
    juce::File folder (ZERFAL_TEST_ARTEFACTS);
    folder.createDirectory();
    return folder;
}

juce::File getPluginBundle()
{
    return juce::File (ZERFAL_VST3_BUNDLE);
}

bool pumpMessagesUntil (std::function<bool()> condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void pumpMessages (int milliseconds)
{
    pumpMessagesUntil ([]
                       { return false; },
                       milliseconds);
}

void prepareProcess()
{
    prepareXThreadsAndErrors();

    settingsBase = juce::File::createTempFile ("zerfal-settings");
    settingsBase.createDirectory();
    setenv ("VELTRASOND_SETTINGS_BASE", settingsBase.getFullPathName().toRawUTF8(), 1);

    // Nothing listens on port 9 of the loopback: a news check fails at once
    // and never leaves the machine. News tests point it at their own server.
    setenv ("ZERFAL_SPHERES_NEWS_URL", "http://127.0.0.1:9/", 1);

    useNoProxy();

    // No test may start a browser: the product writes the pages it would open here.
    setenv ("ZERFAL_SPHERES_WEB_PAGE_LOG", getWebPageLog().getFullPathName().toRawUTF8(), 1);
}

void cleanUpProcess()
{
    getWebPageLog().deleteFile();
    settingsBase.deleteRecursively();
}
} // namespace test

namespace test
{
std::unique_ptr<HostedPlugin> loadPlugin (double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = HostedPlugin::load (getPluginBundle(), sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}
} // namespace test
