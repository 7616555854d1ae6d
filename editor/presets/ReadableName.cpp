#include "editor/presets/ReadableName.h"

namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

/** The code point of the valid sequence at bytes[index], and its length;
    a length of 0 when the byte there starts none. */
std::pair<juce::juce_wchar, size_t> decodeAt (const std::string& bytes, size_t index)
{
    const auto lead = (juce::uint8) bytes[index];

    if (lead < 0x80)
        return { (juce::juce_wchar) lead, 1 };

    size_t length = 0;
    juce::uint32 value = 0, smallest = 0;

    if ((lead & 0xe0) == 0xc0)
    {
        length = 2;
        value = lead & 0x1fu;
        smallest = 0x80;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        length = 3;
        value = lead & 0x0fu;
        smallest = 0x800;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        length = 4;
        value = lead & 0x07u;
        smallest = 0x10000;
    }
    else
    {
        return { 0, 0 };
    }

    if (index + length > bytes.size())
        return { 0, 0 };

    for (size_t k = 1; k < length; ++k)
    {
        const auto next = (juce::uint8) bytes[index + k];

        if ((next & 0xc0) != 0x80)
            return { 0, 0 };

        value = (value << 6) | (next & 0x3fu);
    }

    // Overlong forms, surrogates and values past Unicode's end are not valid.
    if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return { 0, 0 };

    return { (juce::juce_wchar) value, length };
}
} // namespace

juce::String readableText (const std::string& bytes)
{
    std::vector<juce::juce_wchar> characters;
    characters.reserve (bytes.size() + 1);

    for (size_t index = 0; index < bytes.size();)
    {
        const auto [character, length] = decodeAt (bytes, index);

        if (length == 0 || character == 0)
        {
            characters.push_back (replacementCharacter);
            ++index;
            continue;
        }

        characters.push_back (character);
        index += length;
    }

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}
