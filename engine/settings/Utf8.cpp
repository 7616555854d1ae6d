/*
 * Validates UTF-8 by letting each lead byte fix the sequence's length and its second byte's range;
 * building a string checks nothing, so validation has to come first where it matters.
 */
#include "engine/settings/Utf8.h"

size_t validUtf8SequenceLength (const unsigned char* bytes, size_t numBytes)
{
    if (numBytes == 0)
        return 0;

    const auto lead = bytes[0];

    if (lead < 0x80)
        return 1;

    size_t extraBytes = 0;
    unsigned char minimumSecond = 0x80, maximumSecond = 0xbf;

    if (lead >= 0xc2 && lead <= 0xdf)
        extraBytes = 1;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        extraBytes = 2;
        // E0 80 80 would spell NUL in three bytes, and ED A0 80 is the surrogate U+D800.
        minimumSecond = lead == 0xe0 ? 0xa0 : 0x80;
        maximumSecond = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        extraBytes = 3;
        minimumSecond = lead == 0xf0 ? 0x90 : 0x80;
        // F4 90 80 80 would be U+110000, one past the last code point.
        maximumSecond = lead == 0xf4 ? 0x8f : 0xbf;
    }
    else
        return 0;

    // Keeps a sequence cut off by the buffer's end from being read past it.
    if (numBytes <= extraBytes)
        return 0;

    if (bytes[1] < minimumSecond || bytes[1] > maximumSecond)
        return 0;

    for (size_t k = 2; k <= extraBytes; ++k)
        if ((bytes[k] & 0xc0) != 0x80)
            return 0;

    return extraBytes + 1;
}

bool isValidUtf8 (const unsigned char* bytes, size_t numBytes)
{
    size_t index = 0;

    while (index < numBytes)
    {
        const auto length = validUtf8SequenceLength (bytes + index, numBytes - index);

        // Also keeps the loop from standing still on a zero length.
        if (length == 0)
            return false;

        index += length;
    }

    return true;
}

juce::String stringFromBytes (const char* bytes, size_t numBytes)
{
    if (numBytes == 0)
        return {};

    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + numBytes));
}
