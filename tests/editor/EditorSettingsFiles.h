#pragma once

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace test
{
/** Writes a settings file with the given attributes, as a previous run would have left it. */
inline void writeSettingsFile (const juce::File& file,
                               const juce::String& rootTag,
                               const juce::StringPairArray& attributes)
{
    juce::XmlElement root (rootTag);

    for (const auto& key : attributes.getAllKeys())
        root.setAttribute (key, attributes[key]);

    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (root.writeTo (file, {}));
}

inline void writeProductSettings (const juce::StringPairArray& attributes)
{
    writeSettingsFile (getProductSettingsFile(), "ZerfalSpheres_GLOBAL_SETTINGS", attributes);
}

inline void writeSharedSettings (const juce::StringPairArray& attributes)
{
    writeSettingsFile (getSharedSettingsFile(), "VELTRASOND_GLOBAL_SETTINGS", attributes);
}

/** "WindowSize" as the product file holds it now; -1 when the file or the key is missing. */
inline double readStoredWindowSize()
{
    const auto xml = juce::XmlDocument::parse (getProductSettingsFile());

    if (xml == nullptr || ! xml->hasAttribute ("WindowSize"))
        return -1.0;

    return xml->getDoubleAttribute ("WindowSize");
}

/** Counts the writes of a file while the message loop runs. Each write
        replaces the file by a new one written beside it, so a new inode or a
        new modification time (to the nanosecond) is one write. */
class FileWriteCounter
{
public:
    explicit FileWriteCounter (juce::File fileToWatch)
        : file (std::move (fileToWatch)),
          lastIdentity (readIdentity())
    {
    }

    /** Call often from the pumping loop. */
    void poll()
    {
        const auto identity = readIdentity();

        if (identity != lastIdentity)
        {
            lastIdentity = identity;
            writeTimes.add (juce::Time::getMillisecondCounter());
        }
    }

    int getNumWrites() const { return writeTimes.size(); }
    juce::uint32 getWriteTime (int index) const { return writeTimes[index]; }

    /** Pumps messages for the given time, polling the file between messages. */
    void pumpFor (int milliseconds)
    {
        pumpMessagesUntil ([this]
                           { poll(); return false; },
                           milliseconds);
    }

    bool pumpUntilWrites (int numWrites, int timeoutMilliseconds)
    {
        return pumpMessagesUntil ([this, numWrites]
                                  { poll(); return getNumWrites() >= numWrites; },
                                  timeoutMilliseconds);
    }

private:
    juce::String readIdentity() const
    {
        struct stat info
        {
        };

        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return {};

        return juce::String ((juce::int64) info.st_ino) + ":" + juce::String ((juce::int64) info.st_mtim.tv_sec)
               + "." + juce::String ((juce::int64) info.st_mtim.tv_nsec);
    }

    juce::File file;
    juce::String lastIdentity;
    juce::Array<juce::uint32> writeTimes;
};
} // namespace test
