/*
 * Finds by hand where a decimal number ends and gives strtod just that part, because strtod alone
 * would also take hexadecimal, inf and nan; the remainder becomes the unit.
 */
#include "tools/host/NumberText.h"

#include <cmath>

std::optional<NumberText> readNumberText (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    auto* const start = trimmed.toRawUTF8();
    auto* position = start;
    const auto isDigit = [] (char c)
    { return c >= '0' && c <= '9'; };

    if (*position == '+' || *position == '-')
        ++position;

    auto digits = 0;

    for (; isDigit (*position); ++position)
        ++digits;

    if (*position == '.')
        for (++position; isDigit (*position); ++position)
            ++digits;

    // ".5" and "5." pass; a lone sign or point does not.
    if (digits == 0)
        return {};

    if (*position == 'e' || *position == 'E')
    {
        auto* exponent = position + 1;

        if (*exponent == '+' || *exponent == '-')
            ++exponent;

        // An e without digits after it belongs to the unit: "2em" reads as 2 and "em".
        if (isDigit (*exponent))
            for (position = exponent; isDigit (*position); ++position)
            {
            }
    }

    const std::string numberPart (start, position);
    const auto number = std::strtod (numberPart.c_str(), nullptr);

    // "1e999" overflows to infinity and is refused.
    if (! std::isfinite (number))
        return {};

    const auto rest = juce::String::fromUTF8 (position);
    return NumberText { number, rest.removeCharacters (" \t"), rest };
}

std::optional<double> readPlainNumber (const juce::String& text)
{
    const auto reading = readNumberText (text);

    // White space may follow, so "0.5 " passes and "0.5k" does not.
    if (! reading.has_value() || reading->rest.trim().isNotEmpty())
        return {};

    return reading->number;
}
