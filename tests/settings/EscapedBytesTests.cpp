// The bytes of a string kept through any document: every byte string comes
// back from its escaped text, and well-formed text is left as it is.

#include "engine/settings/EscapedBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
juce::String stringOfBytes (const std::string& bytes)
{
    if (bytes.empty())
        return {};

    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

std::string bytesOf (const juce::String& text) { return text.toRawUTF8(); }
} // namespace

TEST (EscapedBytes, WellFormedTextIsLeftAsItIs)
{
    for (const std::string text : { "", "Init", "/presets/User/My Sound & more.vsp", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5", "\x01\x1f\x7f", "\xef\xbf\xbf\xf4\x8f\xbf\xbf" })
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (bytesOf (EscapedBytes::escape (stringOfBytes (text))), text);
        EXPECT_EQ (bytesOf (EscapedBytes::unescape (stringOfBytes (text))), text);
    }
}

TEST (EscapedBytes, EachBadByteBecomesItsSurrogate)
{
    const struct
    {
        std::string bytes, escaped;
    } cases[] = {
        { "Caf\xe9", "Caf\xed\xb3\xa9" },
        { "\x80", "\xed\xb2\x80" },
        { "\xff", "\xed\xb3\xbf" },
        { "a\xc3", "a\xed\xb3\x83" },
        // A surrogate's own bytes are no UTF-8, so it cannot be taken for an escape.
        { "\xed\xb3\xa9", "\xed\xb3\xad\xed\xb2\xb3\xed\xb2\xa9" },
        { "\xc3\xa9\xe9", "\xc3\xa9\xed\xb3\xa9" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        EXPECT_EQ (bytesOf (EscapedBytes::escape (stringOfBytes (c.bytes))), c.escaped);
        EXPECT_EQ (bytesOf (EscapedBytes::unescape (stringOfBytes (c.escaped))), c.bytes);
    }
}

TEST (EscapedBytes, EveryByteStringComesBack)
{
    juce::Random random (2024);

    for (int round = 0; round < 20000; ++round)
    {
        std::string bytes ((size_t) random.nextInt (12), ' ');

        for (auto& byte : bytes)
            byte = (char) (1 + random.nextInt (255));

        const auto escaped = EscapedBytes::escape (stringOfBytes (bytes));

        // What JUCE's writer reads from the escaped text is what it holds.
        const auto written = bytesOf (escaped);
        std::string reencoded;

        for (auto p = escaped.getCharPointer(); ! p.isEmpty();)
            reencoded += bytesOf (juce::String::charToString (p.getAndAdvance()));

        ASSERT_EQ (reencoded, written) << bytes;
        ASSERT_EQ (bytesOf (EscapedBytes::unescape (escaped)), bytes);
    }
}
