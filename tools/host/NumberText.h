#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** A text that starts with a decimal number: an optional sign, digits with at
    most one decimal point and an optional exponent. Words such as inf and nan
    are no numbers here. */
struct NumberText
{
    double number = 0.0;
    /** What follows the number, white space removed ("k", "dB", "%" or empty). */
    juce::String unit;
    /** What follows the number, exactly as written. */
    juce::String rest;
};

/** The number at the start of the text (leading white space allowed), or nothing. */
std::optional<NumberText> readNumberText (const juce::String& text);

/** The whole text as a finite number and nothing else, or nothing. */
std::optional<double> readPlainNumber (const juce::String& text);
