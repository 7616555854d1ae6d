#pragma once

#include <juce_events/juce_events.h>

namespace test
{
/** The settings base folder this test process uses: a fresh temporary folder,
        removed at exit. */
juce::File getSettingsBase();

/** A file's whole content as bytes (empty when missing). */
std::string readBytes (const juce::File& file);

/** Writes the bytes as the whole file, making its folder; fails the test when it cannot. */
void writeBytes (const juce::File& file, const std::string& bytes);

/** Removes everything below the settings base, for a test that needs a clean machine. */
void clearSettingsBase();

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
