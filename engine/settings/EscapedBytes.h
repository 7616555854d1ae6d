#pragma once

#include <juce_core/juce_core.h>

/** Text that keeps every byte of a string through an XML document, valid
    UTF-8 or not. A file name a file system gives need not be UTF-8, and JUCE
    keeps its bytes, but its writer reads them as characters and so writes a
    different name. Each byte outside a well-formed UTF-8 sequence becomes the
    lone surrogate U+DC00 + byte, which no well-formed text holds; well-formed
    text is unchanged. */
namespace EscapedBytes
{
juce::String escape (const juce::String& text);

/** The bytes again: every such surrogate back to its byte. */
juce::String unescape (const juce::String& text);
} // namespace EscapedBytes
