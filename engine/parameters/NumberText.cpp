/*
 * Reads a number from the start of a text in two stages. readNumber scans the characters itself,
 * copying sign, digits and decimal point into a buffer while it keeps the decimal exponent apart
 * as a bounded integer. Exponents outside its accepted range are answered there with zero or
 * infinity, and the rest goes to the C library under a fixed locale, so the process's own locale
 * has no say.
 */
#include "engine/parameters/NumberText.h"

#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace wendle
{
namespace
{
    // As in JUCE: 17 significant digits and one more for rounding.
    constexpr int maximumSignificantDigits = 18;

    // Far beyond any double, small enough to never overflow while summing.
    constexpr long exponentLimit = 100000;

    bool isDigit (char c) { return c >= '0' && c <= '9'; }

    bool isLetter (char c, char lowerCase) { return c == lowerCase || c == lowerCase - ('a' - 'A'); }

    // Writes exactly three digits, so the exponent must lie in 0 to 999: 45 becomes 045.
    // readNumber passes at most 309.
    void appendExponentDigits (std::string& buffer, long exponent)
    {
        buffer += (char) ('0' + exponent / 100);
        buffer += (char) ('0' + (exponent / 10) % 10);
        buffer += (char) ('0' + exponent % 10);
    }

    double readCLocale (const std::string& buffer)
    {
        // Made once, on the first call, and kept from then on; the C locale fixes the decimal
        // point to a dot.
        static const auto cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
        return strtod_l (buffer.c_str(), nullptr, cLocale);
    }
} // namespace

double readNumber (const juce::String& text)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    // Skipping blanks only steps over whole, valid characters; from there on
    // only ASCII bytes are compared, so invalid UTF-8 cannot lead the scan astray.
    const char* p = text.getCharPointer().findEndOfWhitespace().getAddress();
    std::string buffer;
    bool negative = false;

    if (*p == '-')
    {
        negative = true;
        buffer += '-';
        ++p;
    }
    else if (*p == '+')
    {
        ++p;
    }

    if (isLetter (*p, 'n'))
        return isLetter (p[1], 'a') && isLetter (p[2], 'n') ? std::numeric_limits<double>::quiet_NaN() : 0.0;

    if (isLetter (*p, 'i'))
        return isLetter (p[1], 'n') && isLetter (p[2], 'f') ? (negative ? -infinity : infinity) : 0.0;

    int significantDigits = 0;
    long extraExponent = 0;
    bool decimalPointFound = false;

    for (;; ++p)
    {
        if (isDigit (*p))
        {
            if (significantDigits >= maximumSignificantDigits)
            {
                // A dropped digit before the point still counts as a power of ten: of 20 whole
                // digits the first 18 are kept and the exponent becomes 2.
                if (! decimalPointFound && extraExponent < exponentLimit)
                    ++extraExponent;

                continue;
            }

            if (! decimalPointFound && significantDigits == 0 && *p == '0')
                continue;

            buffer += *p;
            ++significantDigits;
        }
        else if (! decimalPointFound && *p == '.')
        {
            buffer += '.';
            decimalPointFound = true;
        }
        else
        {
            break;
        }
    }

    // Zeros alone are zero whatever their exponent (JUCE made 0e400 infinite).
    if (significantDigits == 0)
        return 0.0;

    long exponent = extraExponent;

    if (*p == 'e' || *p == 'E')
    {
        bool positive = true;
        ++p;

        if (*p == '-' || *p == '+')
            positive = *p++ == '+';

        long written = 0;

        // Capping at each digit keeps the product near a million, which fits even a 32-bit long.
        for (; isDigit (*p); ++p)
            written = std::min (written * 10 + (*p - '0'), exponentLimit);

        exponent += positive ? written : -written;
    }

    if (exponent < 0)
    {
        // -308 is still converted; anything lower becomes a zero that keeps its sign.
        if (exponent < std::numeric_limits<double>::min_exponent10 - 1)
            return negative ? -0.0 : 0.0;

        buffer += "e-";
        appendExponentDigits (buffer, -exponent);
    }
    else if (exponent > std::numeric_limits<double>::max_exponent10 + 1)
    {
        return negative ? -infinity : infinity;
    }
    else if (exponent > 0)
    {
        buffer += 'e';
        appendExponentDigits (buffer, exponent);
    }

    return readCLocale (buffer);
}

double readDoubleAttribute (const juce::XmlElement& element, juce::StringRef name, double defaultValue)
{
    // A present attribute that holds no number gives 0, not the default.
    return element.hasAttribute (name) ? readNumber (element.getStringAttribute (name)) : defaultValue;
}
} // namespace wendle
