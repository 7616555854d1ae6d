// Broken, hostile and oversized input in every form the settings element and
// the settings files arrive in: host state blobs, preset files and settings
// files. Each must end in a clear outcome: no crash, no hang, no parameter
// outside its range, and no user file overwritten by a load.

#include "tests/settings/SettingsTestSupport.h"

using namespace settingsTest;

namespace
{
using Bytes = std::string;

// The fixed seed makes the bytes the same on every run, so a failure can be repeated. Values cover
// 0 to 255, so NULs, quotes and angle brackets can occur, and callers have to carry the result by
// size and not as a C string.
Bytes makeGarbage (size_t size, juce::int64 seed)
{
    juce::Random random (seed);
    Bytes bytes (size, '\0');

    for (auto& byte : bytes)
        byte = (char) random.nextInt (256);

    return bytes;
}

// The text to look for must not be empty, since an empty match is found at every position.
Bytes replaceAll (Bytes text, const Bytes& from, const Bytes& to)
{
    // The search goes on behind the inserted text. The duplicated-attribute mutation needs this:
    // its replacement contains the searched text twice, so starting again at the same position
    // would replace without end.
    for (auto position = text.find (from); position != Bytes::npos; position = text.find (from, position + to.size()))
        text.replace (position, from.size(), to);

    return text;
}

/** Every attribute value of a one-element document set to the given text. */
Bytes withEveryValue (const Bytes& document, const Bytes& value)
{
    // Copies the document byte by byte and leaves out what stands between the quotes of a value.
    // With "nan", Mix="1.0" becomes Mix="nan". The copy starts at byte 0, so a quoted value in the
    // declaration would be exchanged as well. The new value goes in unescaped.
    Bytes result;
    bool inValue = false;

    for (size_t index = 0; index < document.size(); ++index)
    {
        const auto c = document[index];

        // Only a quote straight after an equals sign opens a value; the next other quote closes
        // it.
        if (c == '"' && index > 0 && document[index - 1] == '=')
        {
            result += '"' + value;
            inValue = true;
            // Without this jump the check below would take the same opening quote for the closing
            // one, and the old value would be copied behind the new one.
            continue;
        }

        if (inValue && c == '"')
            inValue = false;

        // A closing quote has just cleared the flag, so it is copied here and the new value ends
        // up quoted on both sides.
        if (! inValue)
            result += c;
    }

    return result;
}

size_t findStartTag (const Bytes& document)
{
    // The search starts behind the declaration, whose own bracket would otherwise be found first.
    // The document must therefore begin with exactly that declaration.
    return document.find ('<', declaration.size());
}

/** Where the root's "/>" starts, after the last attribute. */
size_t findEndOfStartTag (const Bytes& document)
{
    // Searching from the back gives the root's own end as long as the root is self-closing and has
    // no children, which is the form the mutations expect.
    return document.rfind ("/>");
}

/** The end tag matching the document's root element. */
Bytes closingTag (const Bytes& document)
{
    // The tag name runs from behind the bracket to the first space, so the root needs at least one
    // attribute. For "<ZerfalSpheres_SETTINGS Spheres=..." the result is
    // "</ZerfalSpheres_SETTINGS>".
    const auto start = findStartTag (document) + 1;
    return "</" + document.substr (start, document.find (' ', start) - start) + ">";
}

// One kind of damage as a function from the valid text to the damaged one. It gets the text as a
// constant and returns a new one, so the tests can apply every entry to the same valid document.
struct Mutation
{
    const char* name;
    std::function<Bytes (const Bytes&)> apply;

    // Whether the damaged text still holds a complete element whose
    // attributes are applied; otherwise nothing may change.
    bool applies;
};

/** Damage done to a valid document, the same for every format. */
std::vector<Mutation> getTextMutations()
{
    // Measures the fraction between the start of the root tag and its "/>", leaving out the
    // declaration. With the tag at 40 and its end at 640, a half keeps 40 + 300 = 340 bytes.
    const auto cutAt = [] (double fraction)
    {
        // The fraction is captured by value because the returned function runs long after this
        // call has ended.
        return [fraction] (const Bytes& text)
        {
            const auto start = findStartTag (text);
            const auto end = findEndOfStartTag (text);
            return text.substr (0, start + (size_t) ((double) (end - start) * fraction));
        };
    };

    // Cuts, garbage and text that is not well-formed are marked false. Entries that only exchange
    // values for odd numbers stay readable and are marked true, so the tests then demand values in
    // range instead of unchanged ones. The cut inside the last value drops three characters before
    // the "/>": from Version="1.1.1" it leaves Version="1.1 with no closing quote.
    return {
        { "cut inside the declaration", [] (const Bytes& text)
          { return text.substr (0, 10); },
          false },
        { "cut after the declaration", [] (const Bytes& text)
          { return text.substr (0, declaration.size()); },
          false },
        { "cut at a third of the element", cutAt (1.0 / 3.0), false },
        { "cut at half the element", cutAt (0.5), false },
        { "cut after an equals sign", [] (const Bytes& text)
          { return text.substr (0, text.find ('=', findStartTag (text)) + 1); },
          false },
        { "cut between two attributes", [] (const Bytes& text)
          { return text.substr (0, text.find ("\" ", findStartTag (text)) + 1); },
          false },
        { "cut before the closing />", [] (const Bytes& text)
          { return text.substr (0, findEndOfStartTag (text)); },
          false },
        { "cut inside the last value", [] (const Bytes& text)
          { return text.substr (0, findEndOfStartTag (text) - 3); },
          false },
        { "binary garbage", [] (const Bytes&)
          { return makeGarbage (4096, 1); },
          false },
        { "garbage after the declaration", [] (const Bytes&)
          { return declaration + makeGarbage (4096, 2); },
          false },
        { "a NUL byte inside the element", [] (const Bytes& text)
          { auto copy = text; copy[text.size() / 2] = '\0'; return copy; },
          false },
        { "every value nan", [] (const Bytes& text)
          { return withEveryValue (text, "nan"); },
          true },
        { "every value -inf", [] (const Bytes& text)
          { return withEveryValue (text, "-inf"); },
          true },
        { "every value 1e308", [] (const Bytes& text)
          { return withEveryValue (text, "1e308"); },
          true },
        { "every value -1e308", [] (const Bytes& text)
          { return withEveryValue (text, "-1e308"); },
          true },
        { "every value denormal", [] (const Bytes& text)
          { return withEveryValue (text, "1e-320"); },
          true },
        { "every value 7", [] (const Bytes& text)
          { return withEveryValue (text, "7"); },
          true },
        { "every value -7", [] (const Bytes& text)
          { return withEveryValue (text, "-7"); },
          true },
        { "every value empty", [] (const Bytes& text)
          { return withEveryValue (text, ""); },
          true },
        { "every value invalid UTF-8", [] (const Bytes& text)
          { return withEveryValue (text, "\xff\xfe\x80\xc3"); },
          false },
        { "every value an exponent of ten digits", [] (const Bytes& text)
          { return withEveryValue (text, "1e9999999999"); },
          true },
        { "every value a 100000-digit number", [] (const Bytes& text)
          { return withEveryValue (text, "9" + Bytes (100000, '9')); },
          true },
        { "duplicated attributes", [] (const Bytes& text)
          { return replaceAll (text, " Mix=\"", " Mix=\"0.3\" Mix=\""); },
          false },
        { "a 32 MB attribute",
          [] (const Bytes& text)
          {
              auto copy = text;
              // The position is taken from the untouched text and is still right for the copy,
              // which is equal until the insertion. The new attribute becomes the last one, with a
              // value of 33554432 bytes, and the element stays complete.
              copy.insert (findEndOfStartTag (text), " Huge=\"" + Bytes (32 * 1024 * 1024, 'x') + "\"");
              return copy;
          },
          true },
        { "a processing instruction, then text inside the element",
          [] (const Bytes& text)
          {
              auto copy = text;
              // The "/>" is exchanged for a plain ">", so the root is open and needs its own end
              // tag. The result is still well-formed, which is why its attributes count.
              copy.replace (findEndOfStartTag (text), 2, "><?x?>b" + closingTag (text));
              return copy;
          },
          true },
        { "ending in a cut-off character reference",
          [] (const Bytes& text)
          {
              auto copy = text;
              // Only the two characters of "/>" are exchanged, so the line end that followed them
              // now follows the unfinished reference. The root has no end tag either.
              copy.replace (findEndOfStartTag (text), 2, ">&#x");
              return copy;
          },
          false },
        { "a self-referencing entity",
          [] (const Bytes& text)
          {
              // The exact text is searched for, so the reference only gets in where the document
              // was written with Mix at 1.0. In a document without it, such as the product
              // settings, only the document type is added.
              auto copy = replaceAll (text, "Mix=\"1.0\"", "Mix=\"&a;\"");
              // A document type has to stand between the declaration and the root. The entity's
              // text holds a reference to the entity itself, so a reader that expands it without a
              // limit does not come to an end.
              copy.insert (declaration.size(), "<!DOCTYPE x [<!ENTITY a \"&&a;\">]>\r\n");
              return copy;
          },
          false },
        { "three nested children",
          [] (const Bytes& text)
          {
              auto copy = text;
              // Children that are all closed again: the counterpart of the next entry, where one
              // is left open.
              copy.replace (findEndOfStartTag (text), 2, "><a><b><c/></b></a>" + closingTag (text));
              return copy;
          },
          true },
        { "content after the start tag that is not well-formed",
          [] (const Bytes& text)
          {
              auto copy = text;
              // The root's end tag arrives while the child is still open. All attributes were
              // complete before that point, yet none may be applied, so the reader has to judge
              // the whole document before it uses any of it.
              copy.replace (findEndOfStartTag (text), 2, "><a>" + closingTag (text));
              return copy;
          },
          false },
        { "200000 nested children",
          [] (const Bytes& text)
          {
              Bytes nested;

              // None of these tags is closed again. They take 600000 bytes and open 200000 levels,
              // which would exhaust the stack of a reader that calls itself once for each level.
              for (int depth = 0; depth < 200000; ++depth)
                  nested += "<a>";

              auto copy = text;
              copy.replace (findEndOfStartTag (text), 2, ">" + nested);
              return copy;
          },
          false },
        { "external document type on a device file",
          [] (const Bytes& text)
          {
              auto copy = replaceAll (text, "Mix=\"1.0\"", "Mix=\"&e;\"");
              // The device gives NUL bytes without end, so a reader that opened the document
              // type's system identifier would hang here.
              copy.insert (declaration.size(), "<!DOCTYPE e SYSTEM \"/dev/zero\">\r\n");
              return copy;
          },
          false },
    };
}

class BadInputTest : public ::testing::Test
{
protected:
    // Runs before a test body builds its first processor, which matters because a processor reads
    // the settings files at construction and a test here may leave damaged ones behind.
    void SetUp() override { test::clearSettingsBase(); }
};
} // namespace

// Saves one valid preset, then for each mutation overwrites that file with the damaged text and
// loads it into the same processor.
TEST_F (BadInputTest, PresetFiles)
{
    ZerfalSpheresProcessor processor;
    const auto file = test::getSettingsBase().getChildFile ("bad.vsp");
    // Saved before the distinct values are set, so the file holds other values than the processor
    // does at each load. A load that wrongly applied something would show.
    ASSERT_TRUE (processor.savePresetFile (file).wasOk());
    const auto valid = readBytes (file);

    for (const auto& mutation : getTextMutations())
    {
        SCOPED_TRACE (mutation.name);
        // Set again in each round, because a mutation that applies leaves its own values behind.
        setDistinctValues (processor);
        const auto before = getValues (processor);
        const auto content = mutation.apply (valid);
        writeBytes (file, content);

        processor.loadPresetFile (file.getFullPathName());

        expectParametersInRange (processor);
        // Relies on Bypass being the last entry of the value list.
        EXPECT_EQ (processor.bypass->getValue(), before.back()) << "presets never touch Bypass";
        // Compared inside EXPECT_TRUE so that a failure does not print both texts, one of which is
        // over 32 MB long.
        EXPECT_TRUE (readBytes (file) == content) << "a load never writes the file";

        if (! mutation.applies)
        {
            EXPECT_EQ (getValues (processor), before);
        }
    }

    // Paths that are no preset files at all.
    setDistinctValues (processor);
    // One snapshot serves all the paths, as none of them may change a value.
    const auto before = getValues (processor);

    // In turn a device that never ends, one that is empty at once, a file whose reported size is
    // zero although reading it gives text, and a folder.
    for (const auto* path : { "/dev/zero", "/dev/null", "/proc/self/status", "/" })
    {
        processor.loadPresetFile (path);
        EXPECT_EQ (getValues (processor), before) << path;
    }
}

// Sends the mutations through the host state, which also carries the preset path and the locks.
// What is rejected must leave all three as they were: values, path and locks.
TEST_F (BadInputTest, HostStateTexts)
{
    ZerfalSpheresProcessor processor;
    processor.setCurrentPresetPath ("/presets/kept.vsp");
    processor.setParameterLocks (processor.getLockedParameterNames(), "Mix");
    auto element = processor.createSettingsXml();
    // Path and lock differ from the ones the processor holds, so the checks below can tell a
    // restored state from a kept one.
    element->setAttribute ("Preset", "/presets/restored.vsp");
    element->setAttribute ("ParameterLock", "Filter Q");
    // The writer's own header is left out and the known declaration put in front, because the
    // mutations find the root by that declaration's length.
    const auto valid = declaration + element->toString (juce::XmlElement::TextFormat().withoutHeader()).toStdString();

    for (const auto& mutation : getTextMutations())
    {
        SCOPED_TRACE (mutation.name);
        processor.setCurrentPresetPath ("/presets/kept.vsp");
        processor.setParameterLocks (processor.getLockedParameterNames(), "Mix");
        setDistinctValues (processor);
        const auto before = getValues (processor);

        // The text wrapped in JUCE's binary form exactly as a host would hand it back.
        const auto text = mutation.apply (valid);
        juce::MemoryOutputStream blob;
        // Two little-endian integers come before the text, the magic number and the text's length,
        // and one NUL comes after it. A text of 600 bytes makes a blob of 4 + 4 + 600 + 1 = 609
        // bytes.
        blob.writeInt (0x21324356);
        // Size and not string length, so the text with a NUL inside goes in whole.
        blob.writeInt ((int) text.size());
        blob.write (text.data(), text.size());
        blob.writeByte (0);

        processor.setStateInformation (blob.getData(), (int) blob.getDataSize());

        expectParametersInRange (processor);

        if (! mutation.applies)
        {
            EXPECT_EQ (getValues (processor), before);
            EXPECT_EQ (processor.getCurrentPresetPath(), "/presets/kept.vsp");
            EXPECT_EQ (processor.getLockedParameterList(), "Mix");
        }
    }
}

// Damages the binary wrapping instead of the text: its magic number, its length field and its
// total size.
TEST_F (BadInputTest, HostStateBlobs)
{
    ZerfalSpheresProcessor processor;
    juce::MemoryBlock valid;
    processor.getStateInformation (valid);
    // Built from pointer and size, since a binary header can contain NUL bytes that would end a C
    // string early.
    const Bytes validBytes (static_cast<const char*> (valid.getData()), valid.getSize());

    // Overwrites bytes 4 to 7, the length field, in a copy and leaves magic number and text alone.
    const auto withLength = [&] (juce::uint32 length)
    {
        auto bytes = validBytes;
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (bytes.data() + 4, &littleEndian, 4);
        return bytes;
    };

    // The length counts the text alone, so a missing final NUL does no harm, while cutting two
    // bytes also takes the last one of the text. In a blob of 609 bytes, a length of 609 claims
    // more than the 601 bytes behind the header. 0xffffffff is -1 as a signed integer, and
    // 0x7fffffff overflows one as soon as the header's 8 bytes are added.
    const struct
    {
        const char* name;
        Bytes blob;
        bool applies;
    } cases[] = {
        { "empty", Bytes(), false },
        { "header only", validBytes.substr (0, 8), false },
        { "cut to half", validBytes.substr (0, validBytes.size() / 2), false },
        { "cut by the last byte of the text", validBytes.substr (0, validBytes.size() - 2), false },
        { "wrong magic number", "XXXX" + validBytes.substr (4), false },
        { "length zero", withLength (0), false },
        { "length beyond the data", withLength ((juce::uint32) validBytes.size()), false },
        { "length of two gigabytes", withLength (0x7fffffff), false },
        { "negative length", withLength (0xffffffff), false },
        { "garbage", makeGarbage (100000, 3), false },
        { "valid, then the VST3 wrapper's own data", validBytes + Bytes (8, '\0') + "JUCEPrivateData", true },
        { "valid without the closing NUL", validBytes.substr (0, validBytes.size() - 1), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setDistinctValues (processor);
        const auto before = getValues (processor);

        processor.setStateInformation (c.blob.data(), (int) c.blob.size());

        expectParametersInRange (processor);
        // Checks both directions: a rejected blob leaves every value, and an accepted one must
        // change some. The second holds because the valid state was taken before the distinct
        // values were set.
        EXPECT_EQ (getValues (processor) == before, ! c.applies);
    }

    setDistinctValues (processor);
    const auto before = getValues (processor);
    processor.setStateInformation (nullptr, 0);
    // A null pointer with a size above zero: looking at the size alone is not enough to reject it.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (getValues (processor), before);
}

// Puts the same damage into both settings files, builds a processor on them, and then saves over
// the damaged product file.
TEST_F (BadInputTest, SettingsFiles)
{
    {
        SettingsStore writer;
        writer.loadProduct();
        // A key the processor does not know, put in first so that the valid document holds more
        // than the processor's own options.
        writer.setProductInt ("FutureOption", 7);
        ASSERT_TRUE (writer.saveProduct());
        ZerfalSpheresProcessor processor;
        processor.softClip = true;
        processor.brightness = 0.25f;
        ASSERT_TRUE (processor.saveGlobalSettings());
    }

    const auto valid = readBytes (getProductSettingsFile());

    for (const auto& mutation : getTextMutations())
    {
        SCOPED_TRACE (mutation.name);
        const auto content = mutation.apply (valid);
        writeBytes (getProductSettingsFile(), content);
        // The shared file has another root tag. Renaming every occurrence changes start and end
        // tag together, so the damage stays the same for both files.
        writeBytes (getSharedSettingsFile(), replaceAll (content, "ZerfalSpheres_GLOBAL_SETTINGS", "VELTRASOND_GLOBAL_SETTINGS"));
        const auto sharedContent = readBytes (getSharedSettingsFile());

        // Built only after both files are written, since construction is when they are read. The
        // loop does not look at whether a mutation applies: the limits must hold either way.
        ZerfalSpheresProcessor processor;

        EXPECT_TRUE (std::isfinite (processor.windowSize));
        EXPECT_GE (processor.windowSize, 0.5);
        EXPECT_LE (processor.windowSize, 2.0);
        EXPECT_TRUE (std::isfinite (processor.brightness));
        EXPECT_LE (std::abs (processor.brightness), 0.5f);
        EXPECT_TRUE (std::isfinite (processor.contrast));
        EXPECT_LE (std::abs (processor.contrast), 0.5f);
        expectParametersInRange (processor);

        // Loading never writes; only the next explicit save replaces the file.
        EXPECT_TRUE (readBytes (getProductSettingsFile()) == content);
        EXPECT_TRUE (readBytes (getSharedSettingsFile()) == sharedContent);

        // Whatever the file held, the save has to leave a complete document with all eight
        // options.
        ASSERT_TRUE (processor.saveGlobalSettings());
        const auto saved = juce::XmlDocument::parse (getProductSettingsFile());
        ASSERT_NE (saved, nullptr);

        for (const auto* key : { "WindowSize", "ClearStart", "ClearReset", "ClearBypass", "SoftClip", "HardClip", "Brightness", "Contrast" })
            EXPECT_TRUE (saved->hasAttribute (key)) << key;

        // Children that a mutation put into the file are not carried over by the save.
        EXPECT_EQ (saved->getNumChildElements(), 0);
        EXPECT_TRUE (readBytes (getSharedSettingsFile()) == sharedContent) << "the processor never writes the shared file";
    }
}

TEST_F (BadInputTest, ReadableSettingsKeepTheirKeysThroughASave)
{
    // Well-formed text with unusable numbers: the reader has to accept the element and correct
    // single values, not throw all of it away.
    writeBytes (getProductSettingsFile(),
                declaration + "<ZerfalSpheres_GLOBAL_SETTINGS FutureOption=\"7\" WindowSize=\"nan\" Brightness=\"inf\"><Child/></ZerfalSpheres_GLOBAL_SETTINGS>\r\n");

    ZerfalSpheresProcessor processor;
    // Not a number falls back to the default scale, while infinity is limited to the upper end of
    // the brightness range, 0.5.
    EXPECT_EQ (processor.windowSize, 1.0);
    EXPECT_EQ (processor.brightness, 0.5f);
    ASSERT_TRUE (processor.saveGlobalSettings());

    const auto saved = juce::XmlDocument::parse (getProductSettingsFile());
    ASSERT_NE (saved, nullptr);
    // The unknown key survives, and the two bad texts are replaced by the values in use.
    EXPECT_EQ (saved->getStringAttribute ("FutureOption"), "7");
    EXPECT_EQ (saved->getStringAttribute ("WindowSize"), "1.0");
    EXPECT_EQ (saved->getStringAttribute ("Brightness"), "0.5");
}
