#pragma once

#include <juce_core/juce_core.h>

/** The keys of the three maker-wide options, read and written under these names. */
namespace SharedSettingsKeys
{
constexpr auto leftHandedMouse = "VS-LHMouse";
constexpr auto accelerateGui = "VS-AccelerateGUI";
constexpr auto notifications = "VS-pn1";
} // namespace SharedSettingsKeys

/** Finds the product's folders and reads and writes the maker-wide (shared)
    and per-product settings files, each kept as a cached XML document of
    attributes only.

    Every owner holds its own store; a writer reloads, sets and saves at once,
    so the last writer wins. No lock: one thread at a time.
*/
class SettingsStore
{
public:
    SettingsStore();
    ~SettingsStore();

    juce::XmlElement* loadShared();
    juce::XmlElement* loadProduct();

    bool getSharedBool (const juce::String& key, bool defaultValue);
    void setSharedInt (const juce::String& key, int value);
    juce::String getSharedString (const juce::String& key, const juce::String& defaultValue);
    void setSharedString (const juce::String& key, const juce::String& text);
    void saveShared();

    bool getProductBool (const juce::String& key, bool defaultValue);
    double getProductDouble (const juce::String& key, double defaultValue);
    void setProductInt (const juce::String& key, int value);
    void setProductDouble (const juce::String& key, double value);
    bool saveProduct();

    juce::File getRootFolder() const;
    juce::File getSettingsFolder() const;
    juce::File getTempFolder() const;
    juce::File getNewsFolder() const;
    juce::File getPresetsFolder() const;

    juce::String getSharedFilePath() const;
    juce::String getProductFilePath() const;
    juce::String getNewsFilePath() const;

    static juce::File resolveFolder (juce::File folder);
    static std::unique_ptr<juce::XmlElement> sortedAttributesCopy (const juce::XmlElement& element);

    const juce::String productName;
    const juce::String makerName;

private:
    // The cached documents, loaded on first use.
    juce::XmlElement& shared();
    juce::XmlElement& product();

    std::unique_ptr<juce::XmlElement> productSettings;
    std::unique_ptr<juce::XmlElement> sharedSettings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};
