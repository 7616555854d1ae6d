// Writes the fuzzers' seed corpora with the product's own writers: host state,
// preset files, both settings files and clipboard text as the product writes
// them, a news file with the tag and attributes the product reads, and
// parameter texts as the parameters show them.
//
//   zerfal_fuzz_seeds <seeds folder>     (tests/fuzz/seeds in the tree)

#include "FuzzSupport.h"

#include "engine/settings/SettingsStore.h"
#include "news/NewsFile.h"

#include <iostream>

namespace
{
// Set by main before the first seed is written, since each writeSeed call builds its path from it.
juce::File seedsFolder;

// Each target gets its own subfolder, as in fuzz_news_reply/newer.vsn. The folder is created on
// demand, and if that fails, the check on the write below stops the program.
void writeSeed (const char* target, const juce::String& name, const void* data, size_t size)
{
    const auto file = seedsFolder.getChildFile (target).getChildFile (name);
    file.getParentDirectory().createDirectory();
    fuzz::check (file.replaceWithData (data, size), "a seed written");
}

// Copies the file's bytes through memory unchanged, so the seed is exactly what was saved.
void writeSeed (const char* target, const juce::String& name, const juce::File& source)
{
    juce::MemoryBlock content;
    fuzz::check (source.loadFileAsData (content), "a written file read");
    writeSeed (target, name, content.getData(), content.getSize());
}

// The byte count leaves out the closing NUL, so the seed holds the text alone.
void writeSeed (const char* target, const juce::String& name, const juce::String& text)
{
    writeSeed (target, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** The processor in two states: its defaults, and every parameter moved with a lock and a preset path. */
void moveEveryParameter (ZerfalSpheresProcessor& processor)
{
    int index = 0;

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (std::fmod (0.137f * (float) ++index, 1.0f));

    processor.setCurrentPresetPath (fuzz::getSettingsBase().getChildFile ("Presets/My Sound & more.vsp").getFullPathName());
    processor.setParameterLocks (juce::StringArray::fromTokens ("Mix|Filter Cutoff", "|", ""), "Mix|Filter Cutoff");
}

/** A preset path and a lock list with the texts XML 1.0 cannot carry as they
    are: control characters, U+FFFF, a lone surrogate and bytes that are not UTF-8. */
void giveUnusualTexts (ZerfalSpheresProcessor& processor)
{
    const char path[] = "/Presets/Gr\xe4"
                        "ber\x01\x1f \xef\xbf\xbf\xed\xa0\x80 \xf0\x9f\x8e\xb5.vsp";
    processor.setCurrentPresetPath (juce::String (juce::CharPointer_UTF8 (path), juce::CharPointer_UTF8 (path + sizeof (path) - 1)));
    processor.setParameterLocks ({ "Mix", "Tab\tand\x02" }, "Mix|Tab\tand\x02");
}

void writeProcessorSeeds (ZerfalSpheresProcessor& processor, const juce::String& name)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    writeSeed ("fuzz_host_state", name, state.getData(), state.getSize());

    // Both calls save to this same file, so its bytes are copied to the seeds before the next
    // state is saved.
    const auto preset = fuzz::getSettingsBase().getChildFile ("seed.vsp");
    fuzz::check (processor.savePresetFile (preset).wasOk(), "a preset saved");
    writeSeed ("fuzz_preset_file", name + ".vsp", preset);

    writeSeed ("fuzz_clipboard_text", name, processor.createSettingsXml()->toString());
}

/** The host state as it was stored before the preset path kept its bytes:
    references to control characters where a name's bytes were not UTF-8. */
void writeEarlierStateSeed (ZerfalSpheresProcessor& processor)
{
    auto element = processor.createSettingsXml();
    element->setAttribute ("Preset", processor.getCurrentPresetPath());
    element->setAttribute ("ParameterLock", processor.getLockedParameterList());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*element, state);
    writeSeed ("fuzz_host_state", "unusual-texts-as-stored-earlier", state.getData(), state.getSize());
}

void writeSettingsSeeds (ZerfalSpheresProcessor& processor)
{
    SettingsStore store;
    fuzz::check (processor.saveGlobalSettings(), "the product file saved");
    writeSeed ("fuzz_product_settings", "defaults.vss", juce::File (store.getProductFilePath()));

    processor.windowSize = 1.5;
    processor.brightness = 0.05f;
    processor.contrast = -0.3f;
    processor.softClip = true;
    fuzz::check (processor.saveGlobalSettings(), "the product file saved");
    writeSeed ("fuzz_product_settings", "changed.vss", juce::File (store.getProductFilePath()));

    store.loadShared();
    store.setSharedInt ("VS-pn1", 1);
    store.setSharedInt ("VS-LHMouse", 1);
    store.setSharedInt ("VS-AccelerateGUI", 0);
    store.saveShared();
    writeSeed ("fuzz_shared_settings", "options.vss", juce::File (store.getSharedFilePath()));
}

void writeNewsSeeds()
{
    // The ids come with and without "notify" and the versions differ, so the seeds start from
    // several combinations.
    const struct
    {
        const char* name;
        const char* version;
        const char* id;
    } announcements[] = { { "newer-marked", "1.2.0", "zs-1.2.0-notify" }, { "newer", "1.1.2", "zs-1.1.2" }, { "same", "1.1.1", "zs-notify" } };

    for (const auto& announcement : announcements)
    {
        juce::XmlElement news (wendle::NewsFile::rootTag);
        news.setAttribute (wendle::NewsFile::versionAttribute, announcement.version);
        news.setAttribute (wendle::NewsFile::idAttribute, announcement.id);
        writeSeed ("fuzz_news_reply", juce::String (announcement.name) + ".vsn", news.toString());
    }
}

void writeParameterTextSeeds (ZerfalSpheresProcessor& processor)
{
    for (const auto hostValue : { 0.0f, 0.5f, 1.0f })
    {
        for (auto* parameter : processor.getParameters())
        {
            const auto text = parameter->getText (hostValue, 1024);
            // Follows the layout the parameter text target reads: the float's four bytes, then two
            // bytes for each UTF-16 unit. Four plain characters give 4 + 4 * 2 = 12 bytes. No
            // closing zero is written, as the target adds its own.
            juce::MemoryOutputStream seed;
            seed.write (&hostValue, sizeof (hostValue));

            for (auto p = text.toUTF16(); ! p.isEmpty(); ++p)
                seed.writeShort ((short) *p.getAddress());

            // The host value is part of the name, or the three passes would overwrite one another.
            // "Filter Cutoff" at 0.5 becomes FilterCutoff-0.5.
            writeSeed ("fuzz_parameter_texts", parameter->getName (100).removeCharacters (" ") + "-" + juce::String (hostValue), seed.getData(), seed.getDataSize());
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: zerfal_fuzz_seeds <seeds folder>\n";
        return 2;
    }

    seedsFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    fuzz::setUp();
    auto& processor = fuzz::getProcessor();

    writeProcessorSeeds (processor, "defaults");
    writeParameterTextSeeds (processor);
    moveEveryParameter (processor);
    writeProcessorSeeds (processor, "moved");
    giveUnusualTexts (processor);
    writeProcessorSeeds (processor, "unusual-texts");
    writeEarlierStateSeed (processor);
    writeSettingsSeeds (processor);
    writeNewsSeeds();

    fuzz::getSettingsBase().deleteRecursively();
    return 0;
}
