// Parameter texts: any float a host asks the text of, and any text a host or
// the type-in field hands back, for each of the processor's parameters.
// The input: four bytes of a float, then the text as UTF-16, as VST3 carries it.

#include "FuzzSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof (float))
        return 0;

    float hostValue;
    std::memcpy (&hostValue, data, sizeof (float));

    // JUCE's VST3 wrapper reads a host's text as NUL-ended UTF-16.
    std::vector<juce::CharPointer_UTF16::CharType> units ((size - sizeof (float)) / 2 + 1, 0);
    std::memcpy (units.data(), data + sizeof (float), (units.size() - 1) * 2);
    const juce::String text (juce::CharPointer_UTF16 (units.data()));

    for (auto* parameter : fuzz::getProcessor().getParameters())
    {
        const auto shown = parameter->getText (hostValue, 1024);

        for (const auto& typed : { text, shown })
        {
            const auto value = parameter->getValueForText (typed);
            fuzz::check (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a text gives a normalised value in 0..1");
            parameter->getText (value, 1024);
        }

        fuzz::check (parameter->getText (parameter->getValueForText (shown), 1024) == shown,
                     "a text the parameter shows reads back as a value that shows it");
    }

    return 0;
}
