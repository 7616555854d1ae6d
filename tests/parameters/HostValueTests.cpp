// Whatever value or text a host hands a parameter, the processor's eighteen
// parameters answer without undefined behaviour, and never hand a non-finite
// or out-of-range normalised value back.

#include "engine/processor/ZerfalSpheresProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr auto infinity = std::numeric_limits<float>::infinity();
constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

// Each raw value must show the same text as the normalised value in storedAs. Text is compared
// with text, so the rule holds for a parameter of any unit without fixing that unit's wording.
TEST (HostValues, AnyFloatGivesTheTextOfTheValueSetValueWouldStore)
{
    ZerfalSpheresProcessor processor;

    const struct
    {
        float hostValue;
        // Not-a-number and both infinities count as 0, so +infinity does not clamp to the top.
        // Finite values clamp: 2.0 becomes 1, -0.5 becomes 0, and the smallest denormal is already
        // in range and stays as it is.
        float storedAs;
    } cases[] = {
        { nan, 0.0f },
        { -nan, 0.0f },
        { infinity, 0.0f },
        { -infinity, 0.0f },
        { std::numeric_limits<float>::max(), 1.0f },
        { std::numeric_limits<float>::lowest(), 0.0f },
        { 1.0e30f, 1.0f },
        { -1.0e30f, 0.0f },
        { 2.0f, 1.0f },
        { -0.5f, 0.0f },
        { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::denorm_min() },
    };

    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.hostValue);
            EXPECT_EQ (parameter->getText (c.hostValue, 50), parameter->getText (c.storedAs, 50));
        }
    }
}

// Reading these texts as numbers can give infinity or not-a-number, as "1e9999999999" and "nan"
// do. The result must still be a finite proportion from 0 to 1, whatever the parameter's unit.
TEST (HostValues, AnyTextGivesAFiniteNormalisedValue)
{
    ZerfalSpheresProcessor processor;

    const char* const texts[] = {
        "nan",
        "-nan",
        "NaN dB",
        "inf",
        "-inf",
        "+inf Hz",
        "1e9999999999",
        "-1e9999999999",
        "1e-9999999999",
        "1e2147483648",
        "1e38",
        "-1e38",
        "1e308",
        "3.4028236e38",
        "99999999999999999999%",
        "-99999999999999999999L",
        "1e9999999999k",
        "",
        "off",
        "\xff\xfe",
        "0e9999999999",
    };

    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());

        for (const auto* text : texts)
        {
            SCOPED_TRACE (text);
            const auto value = parameter->getValueForText (text);
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (value, 0.0f);
            EXPECT_LE (value, 1.0f);
        }
    }
}

TEST (HostValues, NotANumberTextGivesTheDefaultWhereTheUnitPassesItOn)
{
    ZerfalSpheresProcessor processor;
    int numPassingItOn = 0;

    for (auto* parameter : processor.getParameters())
    {
        SCOPED_TRACE (parameter->getName (100).toStdString());
        auto* floatParameter = dynamic_cast<wendle::WendleParameterFloat*> (parameter);

        if (floatParameter == nullptr)
            continue;

        // Moves the parameter to 0.3, so that handing back the current value is not mistaken for
        // handing back a default that differs from it.
        parameter->setValueNotifyingHost (0.3f);

        // Decibels, bipolar percent and bipolar values turn "nan" into a number of their own.
        if (std::isnan (floatParameter->valueFromString ("nan")))
        {
            ++numPassingItOn;
            EXPECT_EQ (parameter->getValueForText ("nan"), parameter->getDefaultValue());
            EXPECT_EQ (parameter->getValueForText ("-NaN"), parameter->getDefaultValue());
        }
    }

    // Without this count the test would pass without checking anything if no unit handed
    // not-a-number on.
    EXPECT_GT (numPassingItOn, 0);
}
} // namespace
