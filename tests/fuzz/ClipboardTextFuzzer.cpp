// Clipboard text: any bytes another program puts on the clipboard, made into a
// string as JUCE's X11 clipboard reader makes it, then pasted.

#include "FuzzSupport.h"

#include "engine/settings/UntrustedXml.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    // Xlib ends every property it hands out with a NUL.
    std::vector<char> property (data, data + size);
    property.push_back (0);
    const auto text = juce::String::fromUTF8 (property.data(), (int) size);

    // What pasteSettingsFromClipboard does with the text.
    auto& processor = fuzz::getProcessor();
    const auto element = parseUntrustedXml (text);
    processor.applySettingsXml (element.get(), false);

    fuzz::checkParameters (processor);
    fuzz::checkStoreStaysInsideTheRoot();
    return 0;
}
