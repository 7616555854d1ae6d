/*
 * Builds display text in one pass over the bytes: a valid UTF-8 sequence is decoded whole, while a
 * stray byte gives one replacement mark and advances by one.
 */
#include "editor/presets/ReadableName.h"

#include "engine/settings/Utf8.h"

namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xfffd;
} // namespace

juce::String readableText (const std::string& bytes)
{
    std::vector<juce::juce_wchar> characters;
    characters.reserve (bytes.size() + 1);

    for (size_t index = 0; index < bytes.size();)
    {
        const auto* start = bytes.data() + index;
        const auto length = validUtf8SequenceLength ((const unsigned char*) start, bytes.size() - index);
        const auto character = length == 0 ? 0 : *juce::CharPointer_UTF8 (start);

        // A zero byte is replaced too, since the final conversion stops at the first zero.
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
