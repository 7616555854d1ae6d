// The one parser of documents from outside: every class of hostile input that
// broke JUCE's own reader is refused or read safely, and every well-formed
// document reads exactly as juce::XmlDocument reads it.

#include "engine/settings/UntrustedXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
using Bytes = std::string;

// Passes the length along with the pointer, so a NUL inside the bytes reaches the parser instead
// of cutting the input short here. The caller owns the element; nullptr means the document was
// refused.
std::unique_ptr<juce::XmlElement> parseBytes (const Bytes& bytes)
{
    return parseUntrustedXml (bytes.data(), bytes.size());
}

Bytes repeated (const Bytes& text, int count)
{
    Bytes result;

    for (int index = 0; index < count; ++index)
        result += text;

    return result;
}

// Numbers the names k0, k1 and so on, so that no attribute repeats and a refusal can come from the
// count alone. A count of 2 gives <a k0="1" k1="1"/>.
Bytes withAttributes (int count)
{
    Bytes document = "<a";

    for (int index = 0; index < count; ++index)
        document += " k" + std::to_string (index) + "=\"1\"";

    return document + "/>";
}

// Must stay above both tables: objects at namespace scope in one source file are initialised in
// the order of their definitions, and the tables join this string to their documents while they
// are being built.
const Bytes declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

// A document built from a plain literal ends at its first NUL. A case that needs a NUL inside
// therefore gives Bytes an explicit length, such as 10 for the UTF-16 one: two bytes of mark and
// four characters of two bytes.
struct RefusedCase
{
    const char* name;
    Bytes document;
};

// Each input a fuzzer found joins this table.
const RefusedCase refusedCases[] = {
    // Entities of a document type: recursion, amplification, elements by expansion.
    { "a self-referencing entity", "<!DOCTYPE x [<!ENTITY a \"&&a;\">]><x v=\"&a;\"/>" },
    { "an entity referring to itself by another", "<!DOCTYPE x [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><x>&a;</x>" },
    { "entities growing by tens", "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><x v=\"&c;\"/>" },
    { "an entity expanding to nested elements", "<!DOCTYPE x [<!ENTITY e \"<x>&e;</x>\">]><x>&e;</x>" },
    { "an external document type", "<!DOCTYPE e SYSTEM \"/dev/zero\"><e v=\"&e;\"/>" },
    { "a document type without entities", "<!DOCTYPE x><x/>" },
    { "a document type after the declaration", declaration + "<!DOCTYPE x [ ]>\r\n<x/>" },
    // Text cut off inside a character reference.
    { "a settings file ending in &#x", "<E>&#x" },
    { "an attribute ending in &#", "<E v=\"&#" },
    { "a reference to no character", "<E>&#x0;</E>" },
    { "a decimal reference to no character", "<E v=\"&#0;\"/>" },
    { "a reference beyond any character JUCE holds", "<E v=\"&#x400000;\"/>" },
    { "a reference of twenty digits", "<E v=\"&#99999999999999999999;\"/>" },
    { "a reference with a capital X", "<E v=\"&#X41;\"/>" },
    { "a reference without its end", "<E v=\"&#1\"/>" },
    { "a reference to a control character in a name", "<E&#1;/>" },
    { "a section cut off after a noncharacter", "<E><![CDATA[\xef\xb7\x90" },
    { "an unknown entity", "<E v=\"&e;\"/>" },
    // Not valid UTF-8.
    { "a lone byte 0xff", "\xff" },
    { "a value with a lone continuation byte", "<a b=\"\x80\"/>" },
    { "a value with a cut-off sequence", "<a b=\"\xc3\"/>" },
    { "a document ending in a cut-off sequence", "<a/>\xe2\x82" },
    { "an overlong slash", "<a b=\"\xc0\xaf\"/>" },
    { "an overlong three-byte form", "<a b=\"\xe0\x80\xaf\"/>" },
    { "an encoded surrogate", "<a b=\"\xed\xa0\x80\"/>" },
    { "a code point beyond U+10FFFF", "<a b=\"\xf4\x90\x80\x80\"/>" },
    { "a five-byte form", "<a b=\"\xf8\x88\x80\x80\x80\"/>" },
    { "UTF-16 with its byte order mark", Bytes ("\xff\xfe<\0a\0/\0>\0", 10) },
    // Not well-formed, or cut off.
    { "nothing", "" },
    { "a byte order mark alone", "\xef\xbb\xbf" },
    { "blanks only", " \r\n\t" },
    { "a declaration alone", declaration },
    { "a start tag cut off in a value", "<a b=\"1" },
    { "a start tag cut off before its end", "<a b=\"1\"" },
    { "an element never closed", "<a><b/>" },
    { "mismatched end tag", "<a></b>" },
    { "two root elements", "<a/><b/>" },
    { "text after the root element", "<a/>junk" },
    { "a repeated attribute", "<a b=\"1\" b=\"2\"/>" },
    { "an unquoted attribute", "<a b=1/>" },
    { "a bare ampersand", "<a b=\"x&y\"/>" },
    { "a control byte", "<a>\x03</a>" },
    { "a control byte in a value", "<a b=\"\x01\"/>" },
    { "a noncharacter in a name", "<a\xef\xb7\x90/>" },
    { "a document type holding references", "<!DOCTYPE a [<!ENTITY e \"&#1;\">]><a v=\"&e;\"/>" },
    { "a NUL byte inside the element", Bytes ("<a b=\"1\0\"/>", 10) },
    { "a declaration after blank text and an element", "<a/>\r\n<?xml version=\"1.0\"?>" },
    // Beyond what any document of ours holds.
    { "257 elements", "<a>" + repeated ("<b/>", 256) + "</a>" },
    { "200000 nested elements", repeated ("<a>", 200000) },
    { "1025 attributes on one element", withAttributes (1025) },
};

void PrintTo (const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedDocument : public testing::TestWithParam<RefusedCase>
{
};

// Runs each refused document through both overloads, since callers may hold raw bytes or a
// juce::String. Two limits are tested one step beyond what the other table accepts: a root with
// 256 children makes 257 elements, and 1025 attributes stand against 1024.
TEST_P (RefusedDocument, GivesNoElement)
{
    const auto& [name, document] = GetParam();
    SCOPED_TRACE (name);
    EXPECT_EQ (parseBytes (document), nullptr);
    // The explicit size matters here as well: without it fromUTF8 would stop at the first NUL, and
    // the two overloads would be given different input.
    EXPECT_EQ (parseUntrustedXml (juce::String::fromUTF8 (document.data(), (int) document.size())), nullptr);
}

// ValuesIn makes one test of each table entry, named by its position, so a row inserted in the
// middle renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P (HostileInput, RefusedDocument, testing::ValuesIn (refusedCases));

// Holds no expected result, because JUCE's own reading of the same bytes is the reference. A
// document that JUCE cannot read, or reads differently on purpose, needs a test of its own.
struct ReadCase
{
    const char* name;
    Bytes document;
};

// Holds the accepted side of the limits: a root with 255 children is 256 elements, and one element
// carries 1024 attributes. The host state case has a length of 15: ten bytes of XML, a NUL and
// four bytes after it that must not count as text behind the root.
const ReadCase wellFormedCases[] = {
    { "a preset file as the product writes it",
      declaration + "<ZerfalSpheres_SETTINGS Spheres=\"0.2222222238779068\" FilterCutoff=\"0.5\" Mix=\"1.0\"\r\n"
                    "                        Bypass=\"1.0\" Version=\"1.1.1\"/>\r\n" },
    { "a settings file as the product writes it",
      declaration + "<ZerfalSpheres_GLOBAL_SETTINGS Brightness=\"0.05000000074505806\" ClearStart=\"1\" WindowSize=\"1.0\"/>\r\n" },
    { "a host state text without a declaration",
      "<ZerfalSpheres_SETTINGS Mix=\"0.5\" Preset=\"/home/me/a &amp; b.vsp\" ParameterLock=\"Mix|Filter Q\"/>" },
    { "a news file", "<VELTRASOND_NEWS_V1 version=\"1.2.0\" aid=\"notify-7\"/>" },
    { "a processing instruction and a comment around the root", "<?x y?><!-- c --><a/><!-- d -->" },
    { "the five entities and character references", "<a v=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x20AC;\">&lt;t&gt;</a>" },
    { "single quotes", "<a v='1' w='\"'/>" },
    { "text and children", "<a x=\"1\">head<b y=\"2\">inner</b>tail<c/></a>" },
    { "blank text between children", "<a>\r\n  <b/>\r\n  <c/>\r\n</a>" },
    { "a CDATA section", "<a><![CDATA[<not a tag>]]></a>" },
    { "UTF-8 in values and text", "<a v=\"\xe2\x82\xac \xf0\x9f\x8e\xb5\">\xc3\xbc</a>" },
    { "a byte order mark first", "\xef\xbb\xbf" + declaration + "<a v=\"1\"/>" },
    { "blank lines before the declaration", "\r\n\r\n" + declaration + "<a v=\"1\"/>" },
    { "another encoding declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xc3\xa9\"/>" },
    { "a standalone declaration", "<?xml version=\"1.0\" standalone=\"yes\"?><a/>" },
    { "text ending at a NUL byte, as host state does", Bytes ("<a v=\"1\"/>\0junk", 15) },
    { "an exponent of ten digits", "<ZerfalSpheres_SETTINGS Mix=\"1e9999999999\"/>" },
    { "a 100000-digit number", "<a v=\"" + Bytes (100000, '9') + "\"/>" },
    { "256 elements", "<a>" + repeated ("<b/>", 255) + "</a>" },
    { "1024 attributes on one element", withAttributes (1024) },
};

void PrintTo (const ReadCase& c, std::ostream* out) { *out << c.name; }

class WellFormedDocument : public testing::TestWithParam<ReadCase>
{
};

TEST_P (WellFormedDocument, ReadsAsJuceReadsIt)
{
    const auto& [name, document] = GetParam();
    SCOPED_TRACE (name);
    const auto ours = parseBytes (document);
    // As JUCE read a file: a byte order mark skipped, the rest taken as UTF-8.
    const auto juces = juce::XmlDocument::parse (juce::String::createStringFromData (document.data(), (int) document.size()));

    // Both pointers are checked with ASSERT, which leaves the test, because the comparisons below
    // dereference them. A null from JUCE means that the case does not belong in this table.
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (juces, nullptr);
    // With false the order of attributes counts, so a reader that returned the same attributes in
    // another order would fail.
    EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false));
    EXPECT_EQ (ours->toString(), juces->toString());
}

INSTANTIATE_TEST_SUITE_P (OurDocuments, WellFormedDocument, testing::ValuesIn (wellFormedCases));

// JUCE's own reader loops for ever on this one, so it has no place in the table above.
TEST (UntrustedXml, ProcessingInstructionInsideAnElementEndsAtOnce)
{
    // The instruction must yield nothing and must not end the element: the attribute before it and
    // the text "b" after it both have to survive.
    const auto element = parseBytes ("<VELTRASOND_GLOBAL_SETTINGS VS-pn1=\"0\"><?x?>b</VELTRASOND_GLOBAL_SETTINGS>");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("VS-pn1"), "0");
    EXPECT_EQ (element->getAllSubText(), "b");
}

TEST (UntrustedXml, StringsMadeFromBadBytesAreRefusedByTheirBytes)
{
    // JUCE keeps invalid bytes in a string; walking them reads past its end.
    const char bytes[] = "<a b=\"\xff\"/>";
    // The array has 11 bytes with its terminator, and sizeof minus one leaves the 10 of the
    // document. Giving both ends copies the bytes as they are, so 0xff is still in the string when
    // the parser receives it.
    const auto text = juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + sizeof (bytes) - 1));
    EXPECT_EQ (parseUntrustedXml (text), nullptr);
}

// Builds the blob by hand so that its sizes are known: 4 bytes of magic, 4 of length, 10 of text
// and a zero byte, 19 in all. The calls after the good reading then shorten the size they pass, or
// give no data at all.
TEST (UntrustedXml, BinaryFormNeedsItsMagicAndALengthThatFits)
{
    juce::MemoryBlock valid;
    const Bytes text = "<a v=\"1\"/>";
    juce::MemoryOutputStream blob (valid, false);
    blob.writeInt (0x21324356);
    // The stored length counts the closing zero byte, so it is 11 for 10 bytes of text.
    blob.writeInt ((int) text.size() + 1);
    blob.write (text.data(), text.size());
    blob.writeByte (0);
    // The stream can make the block larger than what was written. Flushing trims it to 19 bytes
    // while the stream is still alive, and the sizes passed below rely on that.
    blob.flush();

    const auto element = parseUntrustedBinaryXml (valid.getData(), (int) valid.getSize());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("v"), "1");

    // With 18 bytes only 10 follow the header while the header promises 11, so the blob is refused
    // rather than read as far as it goes.
    EXPECT_EQ (parseUntrustedBinaryXml (valid.getData(), (int) valid.getSize() - 1), nullptr);
    // Eight bytes are the header alone: the magic is right, but there is no text behind it.
    EXPECT_EQ (parseUntrustedBinaryXml (valid.getData(), 8), nullptr);
    EXPECT_EQ (parseUntrustedBinaryXml (nullptr, 100), nullptr);
}

TEST (UntrustedXml, TextFromBytesEndsAtNulAndSkipsAByteOrderMark)
{
    // The literal is in two pieces because a hex escape takes in all hex digits that follow, so
    // "\xbfabc" would be read as one escape. The 10 bytes are the mark, "abc", a NUL and "def";
    // the mark and everything from the NUL on are dropped.
    EXPECT_EQ (textFromUntrustedBytes ("\xef\xbb\xbf"
                                       "abc\0def",
                                       10),
               juce::String ("abc"));
    // Empty input is valid text and gives an empty string, which differs from the missing value
    // that broken UTF-8 gives below.
    EXPECT_EQ (textFromUntrustedBytes ("", 0), juce::String());
    // Found by fuzzing: a byte order mark alone, the last bytes of their buffer.
    const auto byteOrderMarkAlone = std::make_unique<char[]> (3);
    // The heap block is exactly three bytes with no terminator behind them. A string literal would
    // end in a NUL, which could hide a read past the given size from a memory checker.
    std::memcpy (byteOrderMarkAlone.get(), "\xef\xbb\xbf", 3);
    EXPECT_EQ (textFromUntrustedBytes (byteOrderMarkAlone.get(), 3), juce::String());
    EXPECT_EQ (parseUntrustedXml (byteOrderMarkAlone.get(), 3), nullptr);
    EXPECT_EQ (textFromUntrustedBytes ("\xe2\x82\xac", 3), juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")));
    // The last two bytes begin a three-byte sequence that never ends. The whole text is refused;
    // the good "abc" before them is not returned on its own.
    EXPECT_FALSE (textFromUntrustedBytes ("abc\xe2\x82", 5).has_value());
}
} // namespace

namespace
{
// The letters on both sides show that the character is kept in its place, and that reading it
// neither swallows a neighbour nor ends the text early. They also keep a tab or line end from
// being the whole text or standing at its edge.
juce::String between (juce::juce_wchar character)
{
    return "a" + juce::String::charToString (character) + "b";
}

// Comparing bytes shows exactly what is stored, without decoding surrogates or values above
// U+10FFFF. The conversion stops at a NUL, which the texts compared here do not hold.
std::string bytesOf (const juce::String& text) { return text.toRawUTF8(); }

class JuceWrittenCharacter : public testing::TestWithParam<juce::juce_wchar>
{
};

// Every character that XML 1.0 has no place for, which JUCE's writer writes
// as a numeric reference, and the reader's own mark.
const juce::juce_wchar charactersBeyondXml[] = {
    0x01,
    0x02,
    0x03,
    0x04,
    0x05,
    0x06,
    0x07,
    0x08,
    0x0b,
    0x0c,
    0x0e,
    0x0f,
    0x10,
    0x11,
    0x12,
    0x13,
    0x14,
    0x15,
    0x16,
    0x17,
    0x18,
    0x19,
    0x1a,
    0x1b,
    0x1c,
    0x1d,
    0x1e,
    0x1f,
    0x09,
    0x0a,
    0x0d,
    0x7f,
    0xd800,
    0xdbff,
    0xdc00,
    0xdce9,
    0xdfff,
    0xfdd0,
    0xfdef,
    0xfffe,
    0xffff,
    0x10ffff,
    0x110000,
    0x1fffff,
    0x208000,
    0x3fffff
};
} // namespace

// Puts the character into an attribute and into text, lets JUCE write the element in four forms,
// and reads each with the matching function. The highest value in the table, 0x3fffff, has to read
// back, while the refused documents above include a reference to 0x400000.
TEST_P (JuceWrittenCharacter, ReadsBackFromEveryWrittenForm)
{
    const auto text = between (GetParam());
    juce::XmlElement element ("a");
    element.setAttribute ("v", text);
    element.addTextElement (text);

    juce::MemoryBlock binary;
    juce::AudioProcessor::copyXmlToBinary (element, binary);
    const auto file = juce::File::createTempFile (".xml");
    ASSERT_TRUE (element.writeTo (file));

    // The order is the default layout with its header, a single line without one, the file, and
    // the binary form. The two string forms differ in line breaks and declaration, so neither may
    // be needed to read the character.
    const std::unique_ptr<juce::XmlElement> readings[] = {
        parseUntrustedXml (element.toString()),
        parseUntrustedXml (element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())),
        parseUntrustedXmlFile (file),
        parseUntrustedBinaryXml (binary.getData(), (int) binary.getSize()),
    };
    // Deleted once all readings are made and before the first ASSERT below, which could leave the
    // test and the file behind.
    file.deleteFile();

    for (const auto& read : readings)
    {
        ASSERT_NE (read, nullptr) << element.toString();
        EXPECT_EQ (bytesOf (read->getStringAttribute ("v")), bytesOf (text));

        // JUCE writes a line end in text as it is, and XML reads every line end
        // as "\n"; no document of ours holds text.
        if (GetParam() != '\r')
        {
            // For 0x0d the text "a\rb" comes back as "a\nb", so only its attribute is compared, in
            // the check above.
            EXPECT_EQ (bytesOf (read->getAllSubText()), bytesOf (text));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BeyondXml10, JuceWrittenCharacter, testing::ValuesIn (charactersBeyondXml));

// Gives input by hand in forms that the round trip above does not produce: decimal and padded
// numbers, sections, comments, instructions and single quotes. Hex d800 and decimal 55296 are the
// same character, as are fdd0 and 64976, so each pair must read as two equal characters.
TEST (UntrustedXml, ReferencesAndTheMarkReadTheSameInEveryPlace)
{
    const auto mark = juce::String::charToString (0xfdd0);
    const struct
    {
        const char* name;
        Bytes document;
        // What attribute v and the joined text must read as. An empty value also fits a document
        // without v, since getStringAttribute gives an empty string for a missing attribute.
        juce::String value, text;
    } cases[] = {
        { "references in hex and decimal", "<a v=\"&#xd800;&#55296;&#x1;&#0001;\">&#xFFFE;</a>", juce::String::charToString (0xd800) + juce::String::charToString (0xd800) + "\x01\x01", juce::String::charToString (0xfffe) },
        { "references among entities", "<a v=\"&#1;&amp;&#x2;&lt;\">&#x1f;&gt;&#31;</a>", "\x01&\x02<", "\x1f>\x1f" },
        { "the mark as it is and by reference", "<a v=\"x\xef\xb7\x90;41;\">&#xfdd0;&#64976;</a>", "x" + mark + ";41;", mark + mark },
        { "the mark in a section", "<a><![CDATA[\xef\xb7\x90;1;]]>\xef\xb7\x90</a>", {}, mark + ";1;" + mark },
        { "references in a section stay text", "<a><![CDATA[&#1;]]></a>", {}, "&#1;" },
        { "references in comments and instructions go", "<a><!-- &#1; \xef\xb7\x90 --><?p &#1;?>t</a>", {}, "t" },
        { "a value in single quotes with a double quote", "<a v='\"&#1;\"'/>", "\"\x01\"", {} },
        { "a value holding a greater-than sign", "<a v=\"&gt;>&#1;\"/>", ">>\x01", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto element = parseBytes (c.document);
        ASSERT_NE (element, nullptr);
        // Where the input holds the mark followed by ";41;", those characters must come back
        // unchanged.
        EXPECT_EQ (bytesOf (element->getStringAttribute ("v")), bytesOf (c.value));
        EXPECT_EQ (bytesOf (element->getAllSubText()), bytesOf (c.text));
    }
}

// Here the bad bytes pass through JUCE's writer first, so the parser is given the writer's output
// and must accept it. This differs from the test above that hands a string with a bad byte
// straight to the parser and expects a refusal.
TEST (UntrustedXml, StringsOfBadBytesReadBackAsJucesWriterWroteThem)
{
    // JUCE's writer reads each bad byte as some character (a cut-off sequence
    // as a control character) and ends the value at one it reads as NUL.
    const Bytes texts[] = { "Caf\xe9 Cr\xe8me", "\xff\xfe", "\xff\xfe\x80\xc0\xaf", "\xc0\xaf\xf8\x88\x80\x80\x80\xc3", "a\xed\xa0\x80" };

    for (const auto& bytes : texts)
    {
        const auto text = juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
        juce::XmlElement element ("a");
        element.setAttribute ("v", text);
        SCOPED_TRACE (element.toString().toStdString());

        const auto read = parseUntrustedXml (element.toString());
        ASSERT_NE (read, nullptr);
        // Compares the two written forms and not the original bytes, because the writer has
        // already turned bad bytes into other characters and the originals cannot come back.
        EXPECT_EQ (read->toString(), element.toString());
    }
}
