#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** JUCE's writer turns every character it does not write as such into a
    numeric reference, including those XML 1.0 has no place for: control
    characters, U+FFFE and U+FFFF, surrogates, and the code points above
    U+10FFFF that a string made from bad bytes holds. expat refuses those
    references, so before parsing each one is put in a marked form that expat
    reads as plain text, and after parsing the marked forms in values and text
    become those characters again. */
namespace CharacterReferences
{
/** The document with every reference expat would refuse in marked form, and
    every character used as the mark too, so that none is taken for one. Only
    values and text are touched; comments, processing instructions and
    document types pass as they are. */
std::string markUnreadable (const char* text, size_t numBytes);

/** A parsed value or text (UTF-8) with its marked forms read back. */
juce::String unmark (const char* text, size_t numBytes);
} // namespace CharacterReferences
