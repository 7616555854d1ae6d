#pragma once

#include <juce_core/juce_core.h>

/** Parses XML text that comes from outside (settings files in a folder every
    user may write to, preset files, clipboard text, host state, downloaded
    news files) as a whole document, or returns null.

    Unlike juce::XmlDocument on a file, it never reads other files named by the
    document (external entities), and it refuses documents with more elements
    than our own ever have before JUCE's recursive parser could run out of stack
    on deep nesting. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);
