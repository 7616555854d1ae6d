#pragma once

#include <juce_events/juce_events.h>

#include <optional>
#include <string>

namespace test
{
/** The settings base folder this test process uses: a fresh temporary folder,
        removed at exit. */
juce::File getSettingsBase();

/** The file the product appends the address of every web page it would open
        to, one a line, in place of starting a browser. */
juce::File getWebPageLog();

/** The per-product and maker-wide settings files and the presets folder
        under this process's settings base. */
juce::File getProductSettingsFile();
juce::File getSharedSettingsFile();
juce::File getPresetsFolder();

/** A file's whole content as bytes (empty when missing). */
std::string readBytes (const juce::File& file);

/** Writes the bytes as the whole file, making its folder; fails the test when it cannot. */
void writeBytes (const juce::File& file, const std::string& bytes);

/** Removes everything below the settings base, for a test that needs a clean machine. */
void clearSettingsBase();

/** Sets an environment variable for one scope (an empty value unsets it)
        and puts the old value back. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* nameToSet, const juce::String& value);
    ~ScopedEnvironment();

private:
    const char* name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironment)
};

/** Where tests leave files for a person to look at (screenshots, renders). */
juce::File getArtefactsFolder();

/** The built VST3 bundle. */
juce::File getPluginBundle();

/** Dispatches this process's messages until the time has passed or the
        condition holds; returns the condition's last answer. */
bool pumpMessagesUntil (std::function<bool()> condition, int timeoutMilliseconds);
void pumpMessages (int milliseconds);

/** Sets up the process: X threads and a lenient X error handler, the
        private settings base and a loopback news address. Called by main(). */
void prepareProcess();
void cleanUpProcess();
} // namespace test

#include "tools/host/HostedPlugin.h"

namespace test
{
/** Loads the built bundle through JUCE's VST3 hosting; fails the test when it cannot. */
std::unique_ptr<HostedPlugin> loadPlugin (double sampleRate = 48000.0, int blockSize = 512);
} // namespace test
