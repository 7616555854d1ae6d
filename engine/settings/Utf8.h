#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** The length of the well-formed UTF-8 sequence at the start of the bytes
    (no overlong forms, no surrogates, nothing beyond U+10FFFF), or 0 when
    they do not start with one. */
size_t validUtf8SequenceLength (const unsigned char* bytes, size_t numBytes);

/** True when all the bytes are well-formed UTF-8. */
bool isValidUtf8 (const unsigned char* bytes, size_t numBytes);

/** The bytes as they are in a string, whether valid UTF-8 or not. JUCE reads
    the first byte even of an empty range, which may lie past the end of the
    buffer. */
juce::String stringFromBytes (const char* bytes, size_t numBytes);
