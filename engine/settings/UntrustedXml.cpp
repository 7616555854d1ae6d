#include "engine/settings/UntrustedXml.h"

#include "engine/settings/CharacterReferences.h"
#include "engine/settings/Utf8.h"

#include <expat.h>

#include <cstring>
#include <vector>

namespace
{
// Our documents hold one element with a few dozen attributes. Elements nest
// (and XmlElement frees them) by recursion, and XmlElement finds each new
// attribute by a linear search: both bounds keep a hostile document cheap.
constexpr int maximumElements = 256;
constexpr int maximumAttributesPerElement = 1024;

/** Builds the elements from expat's events the way juce::XmlDocument does:
    attributes in document order, text between elements as text elements,
    text of blanks only dropped; comments and processing instructions skipped. */
class ElementBuilder
{
public:
    explicit ElementBuilder (XML_Parser parserToUse) : parser (parserToUse)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characters);
        XML_SetStartDoctypeDeclHandler (parser, refuseDocumentType);
        XML_SetEntityDeclHandler (parser, refuseEntity);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes)
    {
        // Fed in parts: XML_Parse takes an int length.
        constexpr size_t partSize = 1 << 20;

        do
        {
            const auto partLength = std::min (numBytes, partSize);
            const auto isFinal = partLength == numBytes;

            if (XML_Parse (parser, text, (int) partLength, isFinal) != XML_STATUS_OK || refused)
                return {};

            text += partLength;
            numBytes -= partLength;
        } while (numBytes > 0);

        return std::move (root);
    }

private:
    static ElementBuilder& from (void* userData) { return *static_cast<ElementBuilder*> (userData); }

    // Expat may still deliver an event or two after being stopped.
    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    void flushText()
    {
        if (! open.empty() && ! pendingText.empty())
        {
            const auto text = CharacterReferences::unmark (pendingText.data(), pendingText.size());

            if (! text.containsOnly (" \t\r\n"))
                open.back()->addChildElement (juce::XmlElement::createTextElement (text));
        }

        pendingText.clear();
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& builder = from (userData);

        if (builder.refused)
            return;

        if (++builder.numElements > maximumElements)
            return builder.refuse();

        builder.flushText();
        auto element = std::make_unique<juce::XmlElement> (stringFromBytes (name, std::strlen (name)));
        int numAttributes = 0;

        // Expat refuses repeated attribute names, so each set appends.
        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
        {
            if (++numAttributes > maximumAttributesPerElement)
                return builder.refuse();

            element->setAttribute (stringFromBytes (attribute[0], std::strlen (attribute[0])),
                                   CharacterReferences::unmark (attribute[1], std::strlen (attribute[1])));
        }

        auto* raw = element.get();

        if (builder.open.empty())
            builder.root = std::move (element);
        else
            builder.open.back()->addChildElement (element.release());

        builder.open.push_back (raw);
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& builder = from (userData);

        if (builder.refused || builder.open.empty())
            return;

        builder.flushText();
        builder.open.pop_back();
    }

    static void XMLCALL characters (void* userData, const XML_Char* text, int length)
    {
        auto& builder = from (userData);
        builder.pendingText.insert (builder.pendingText.end(), text, text + length);
    }

    static void XMLCALL refuseDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        from (userData).refuse();
    }

    static void XMLCALL refuseEntity (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        from (userData).refuse();
    }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<juce::XmlElement*> open;
    std::vector<char> pendingText;
    int numElements = 0;
    bool refused = false;
};

struct ParserDeleter
{
    void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
};
} // namespace

std::optional<juce::String> textFromUntrustedBytes (const void* data, size_t numBytes)
{
    if (numBytes == 0)
        return juce::String();

    if (data == nullptr)
        return {};

    auto* bytes = static_cast<const unsigned char*> (data);

    if (const auto* nul = std::memchr (bytes, 0, numBytes))
        numBytes = (size_t) (static_cast<const unsigned char*> (nul) - bytes);

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        numBytes -= 3;
    }

    if (! isValidUtf8 (bytes, numBytes))
        return {};

    return stringFromBytes (reinterpret_cast<const char*> (bytes), numBytes);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t numBytes)
{
    const auto text = textFromUntrustedBytes (data, numBytes);

    if (! text.has_value())
        return {};

    // JUCE's reader allowed blank lines before the declaration; expat does not.
    const auto* start = text->getCharPointer().getAddress();
    const auto* end = start + text->getNumBytesAsUTF8();

    while (start < end && (*start == ' ' || *start == '\t' || *start == '\r' || *start == '\n'))
        ++start;

    // The document's own encoding declaration is overridden: we only read UTF-8.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
        return {};

    const auto marked = CharacterReferences::markUnreadable (start, (size_t) (end - start));
    return ElementBuilder (parser.get()).parse (marked.data(), marked.size());
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    // The raw bytes: a string made from bad UTF-8 must not be walked character by character.
    const auto* bytes = text.toRawUTF8();
    return parseUntrustedXml (bytes, std::strlen (bytes));
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file)
{
    juce::MemoryBlock content;

    if (! file.existsAsFile() || ! file.loadFileAsData (content))
        return {};

    return parseUntrustedXml (content.getData(), content.getSize());
}

std::unique_ptr<juce::XmlElement> parseUntrustedBinaryXml (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    constexpr int headerSize = 8;

    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    // A blob shorter than its own length field was cut off.
    if (textLength <= 0 || textLength > sizeInBytes - headerSize)
        return {};

    return parseUntrustedXml (juce::addBytesToPointer (data, headerSize), (size_t) textLength);
}
