/*
 * Swaps each byte outside well-formed UTF-8 for a three-byte surrogate and back, working on raw
 * bytes up to the terminating zero. Both directions return the given string itself when nothing
 * needs converting.
 */
#include "engine/settings/EscapedBytes.h"

#include "engine/settings/Utf8.h"

#include <cstring>
#include <string>

namespace
{
constexpr juce::juce_wchar escapeBase = 0xdc00;
} // namespace

juce::String EscapedBytes::escape (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto numBytes = std::strlen (text.toRawUTF8());

    if (isValidUtf8 (bytes, numBytes))
        return text;

    std::string escaped;
    size_t index = 0;

    while (index < numBytes)
    {
        if (const auto length = validUtf8SequenceLength (bytes + index, numBytes - index); length > 0)
        {
            escaped.append (reinterpret_cast<const char*> (bytes + index), length);
            index += length;
            continue;
        }

        // The surrogate takes three bytes, so the zeroed fourth ends the string that += reads.
        // Byte 0xe9 becomes U+DCE9, written ED B3 A9.
        char encoded[4] = {};
        juce::CharPointer_UTF8 (encoded).write (escapeBase + bytes[index++]);
        escaped += encoded;
    }

    return stringFromBytes (escaped.data(), escaped.size());
}

juce::String EscapedBytes::unescape (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto numBytes = std::strlen (text.toRawUTF8());

    // U+DC80 to U+DCFF in UTF-8: ED B2 80 to ED B3 BF.
    const auto isEscape = [&] (size_t index)
    {
        // The length test comes first, so a sequence cut off at the end is never read past and its
        // bytes are copied as they are.
        return numBytes - index >= 3 && bytes[index] == 0xed && (bytes[index + 1] == 0xb2 || bytes[index + 1] == 0xb3) && (bytes[index + 2] & 0xc0) == 0x80;
    };

    std::string unescaped;
    unescaped.reserve (numBytes);
    auto changed = false;

    for (size_t index = 0; index < numBytes;)
    {
        if (isEscape (index))
        {
            // ED B3 A9 gives 0x40 from B3 and 0x29 from A9; with 0x80 set that is 0xe9 again.
            unescaped += (char) (((bytes[index + 1] & 0x01) << 6 | (bytes[index + 2] & 0x3f)) | 0x80);
            index += 3;
            changed = true;
        }
        else
            unescaped += (char) bytes[index++];
    }

    return changed ? stringFromBytes (unescaped.data(), unescaped.size()) : text;
}
