#pragma once

#include <juce_core/juce_core.h>

/** What the hosted plug-in may touch while the tool runs.

    By default its settings, presets and news cache go to a fresh temporary
    folder, removed again when this object goes; with useUserSettings the
    plug-in keeps the user's own settings folder. Either way its news check
    goes to the loopback: to the news address already set when that names
    127.0.0.1 (a local test server), else to a port where nothing answers, and
    no proxy is used. Set up before the plug-in is loaded.
*/
class IsolatedSettings
{
public:
    explicit IsolatedSettings (bool useUserSettings);
    ~IsolatedSettings();

    /** False when the temporary folder could not be made: the plug-in would
        then fall back to the user's own folder, so nothing may be loaded. */
    bool isReady() const noexcept { return ready; }

    /** One line for the user: where the settings are and where the news check goes. */
    juce::String describe() const;

private:
    juce::File temporaryFolder;
    juce::String newsAddress;
    bool ready = true;

    JUCE_DECLARE_NON_COPYABLE (IsolatedSettings)
};
