#include "engine/settings/CharacterReferences.h"

#include "engine/settings/Utf8.h"

#include <string_view>

namespace
{
// The mark: the noncharacter U+FDD0, rare in any text and itself marked where
// it occurs, then the code point in hex and ";" (no digits for the mark itself).
constexpr std::string_view mark = "\xef\xb7\x90";
constexpr juce::juce_wchar markCharacter = 0xfdd0;
constexpr char markEnd = ';';

// The highest code point JUCE reads from bytes, valid UTF-8 or not (a lead
// byte 0xff gives four bits, three more bytes six each), and so the highest
// its writer writes.
constexpr juce::juce_wchar highestCharacter = 0x3fffff;

constexpr std::string_view cdataStart = "<![CDATA[";
constexpr std::string_view cdataEnd = "]]>";

bool isXmlCharacter (juce::juce_wchar c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

bool startsWith (std::string_view text, std::string_view start)
{
    return text.substr (0, start.size()) == start;
}

int hexDigitValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

struct Reference
{
    juce::juce_wchar character = 0;
    size_t length = 0; // 0: not a complete reference
};

/** The numeric reference at the start of the text ("&#65;", "&#x41;"), its
    value held at highestCharacter + 1 when it is higher still. */
Reference readReference (std::string_view text)
{
    const auto hex = startsWith (text, "&#x");
    const juce::juce_wchar base = hex ? 16 : 10;
    size_t index = hex ? 3 : 2;
    const auto firstDigit = index;
    juce::juce_wchar value = 0;

    for (; index < text.size(); ++index)
    {
        const auto digit = hexDigitValue (text[index]);

        if (digit < 0 || digit >= base)
            break;

        value = std::min (value * base + digit, highestCharacter + 1);
    }

    if (index == firstDigit || index == text.size() || text[index] != ';')
        return {};

    return { value, index + 1 };
}

void appendMarked (std::string& out, juce::juce_wchar character)
{
    out += mark;

    if (character != markCharacter)
        out += juce::String::toHexString ((int) character).toStdString();

    out += markEnd;
}
} // namespace

std::string CharacterReferences::markUnreadable (const char* text, size_t numBytes)
{
    const std::string_view document (text, numBytes);
    std::string out;
    out.reserve (numBytes);

    enum class Place
    {
        content,
        tag,
        value
    };

    auto place = Place::content;
    char quote = 0;
    size_t index = 0;

    const auto copyThrough = [&] (std::string_view terminator)
    {
        const auto found = document.find (terminator, index);
        const auto stop = found == std::string_view::npos ? document.size() : found + terminator.size();
        out.append (document.substr (index, stop - index));
        index = stop;
    };

    while (index < document.size())
    {
        const auto rest = document.substr (index);
        const auto c = rest.front();

        if (place == Place::content && c == '<')
        {
            if (startsWith (rest, "<!--"))
                copyThrough ("-->");
            else if (startsWith (rest, "<?"))
                copyThrough ("?>");
            else if (startsWith (rest, cdataStart))
            {
                // No reference is read in a section, but its text is delivered:
                // a mark character in it is moved out between two sections.
                out.append (cdataStart);
                index += cdataStart.size();

                while (index < document.size() && ! startsWith (document.substr (index), cdataEnd))
                {
                    if (startsWith (document.substr (index), mark))
                    {
                        out.append (cdataEnd);
                        appendMarked (out, markCharacter);
                        out.append (cdataStart);
                        index += mark.size();
                    }
                    else
                        out += document[index++];
                }

                copyThrough (cdataEnd);
            }
            else if (startsWith (rest, "<!"))
            {
                // A document type, which the parser refuses as it stands.
                out.append (rest);
                index = document.size();
            }
            else
            {
                place = Place::tag;
                out += c;
                ++index;
            }

            continue;
        }

        if (place == Place::tag)
        {
            if (c == '"' || c == '\'')
            {
                quote = c;
                place = Place::value;
            }
            else if (c == '>')
                place = Place::content;

            out += c;
            ++index;
            continue;
        }

        if (place == Place::value && c == quote)
        {
            place = Place::tag;
            out += c;
            ++index;
            continue;
        }

        if (startsWith (rest, mark))
        {
            appendMarked (out, markCharacter);
            index += mark.size();
            continue;
        }

        if (startsWith (rest, "&#"))
        {
            const auto reference = readReference (rest);

            if (reference.length > 0 && reference.character > 0 && reference.character <= highestCharacter
                && (! isXmlCharacter (reference.character) || reference.character == markCharacter))
            {
                appendMarked (out, reference.character);
                index += reference.length;
                continue;
            }
        }

        out += c;
        ++index;
    }

    return out;
}

juce::String CharacterReferences::unmark (const char* text, size_t numBytes)
{
    const std::string_view parsed (text, numBytes);
    auto found = parsed.find (mark);

    if (found == std::string_view::npos)
        return stringFromBytes (text, numBytes);

    juce::String result;
    size_t done = 0;

    while (found != std::string_view::npos)
    {
        result += stringFromBytes (text + done, found - done);

        auto index = found + mark.size();
        juce::juce_wchar character = 0;

        for (; index < parsed.size() && hexDigitValue (parsed[index]) >= 0 && character <= highestCharacter; ++index)
            character = character * 16 + hexDigitValue (parsed[index]);

        const auto digits = index - found - mark.size();

        if (index < parsed.size() && parsed[index] == markEnd && character <= highestCharacter)
        {
            result += juce::String::charToString (digits == 0 ? markCharacter : character);
            done = index + 1;
        }
        else
        {
            // Not a marked form; markUnreadable leaves none such in what expat reads.
            result += juce::String::charToString (markCharacter);
            done = found + mark.size();
        }

        found = parsed.find (mark, done);
    }

    return result + stringFromBytes (text + done, numBytes - done);
}
