#pragma once

#include <juce_core/juce_core.h>

namespace wendle
{
/** The number at the start of a text, read as juce::String::getDoubleValue reads
    it (leading blanks, a sign, digits with one decimal point, an exponent, the
    words inf and nan; 0 when no number starts the text), but without that
    reader's undefined behaviour on an exponent of ten or more digits: any
    exponent too large for a double gives an infinity or zero.

    Every number that arrives from outside (documents, host and typed texts) is
    read with this. */
double readNumber (const juce::String& text);

/** The most steps of one ulp a parse takes to reach a value whose text shows
    the typed number. A rounding is an ulp or two: more steps than this mean
    the text cannot show the number at all. */
constexpr int maximumRoundingSteps = 64;

/** A double attribute read with readNumber: the default when the attribute is missing. */
double readDoubleAttribute (const juce::XmlElement& element, juce::StringRef name, double defaultValue);
} // namespace wendle
