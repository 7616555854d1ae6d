#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Outside bytes as text: valid UTF-8 only, a leading byte-order mark skipped,
    the text ending at the first NUL byte as it does in a juce::String. Nothing
    for any other bytes, which JUCE's own UTF-8 readers would read past. */
std::optional<juce::String> textFromUntrustedBytes (const void* data, size_t numBytes);

/** Parses an XML document that comes from outside (settings files in a folder
    every user may write to, preset files, clipboard text, host state, downloaded
    news files), or returns null.

    Parsed by expat, which never reads other files, and refused outright:
    anything not valid UTF-8, any document type declaration (no document of ours
    has one, and it is where entity attacks live), documents with more elements
    or attributes than ours ever have, and anything not well-formed. A refused
    document gives null, so it changes nothing.

    Read beyond XML 1.0: a numeric reference to any character JUCE's writer
    writes as one (control characters, U+FFFE, U+FFFF, surrogates), so that
    every document JUCE writes reads back as written. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t numBytes);

/** The same for text already in a string (the clipboard), whose bytes are checked too. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

/** The same for a whole file; null when it cannot be read. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file);

/** The same for JUCE's binary form of an element (AudioProcessor::copyXmlToBinary,
    host state): a magic number, the text length and the UTF-8 text. Refused when
    the length does not fit the data. */
std::unique_ptr<juce::XmlElement> parseUntrustedBinaryXml (const void* data, int sizeInBytes);
