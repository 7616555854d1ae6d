/*
 * Checks the ranges that map a normalised proportion to a unit's real value and back. The expected
 * curves are written out again here as plain functions, and each table row joins a unit and its
 * limits with the pair of curves it must follow. The parameterised tests run every row over one
 * shared list of proportions and compare floats exactly, so the float and double steps in the
 * reference functions matter. The anchor tests then check single points whose results can be
 * worked out by hand.
 */
#include "engine/parameters/ParameterTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace wendle;

// The mappings as the units define them, evaluated separately from the range code, with
// the precision each step is defined in.
using Map = std::function<float (float s, float e, float value)>;

// Equal steps of v multiply the value by equal factors, from s at 0 to e at 1. Both limits must be
// above 0, as their logarithms are taken.
float logFrom (float s, float e, float v) { return expf (logf (s) + v * (logf (e) - logf (s))); }
// The logarithm has no finite value at or below 0, so such an x maps to the bottom of the range.
float logTo (float s, float e, float x) { return x <= 0.0f ? 0.0f : (logf (x) - logf (s)) / (logf (e) - logf (s)); }

// Gives s + (e - s) * v^p. The power and the width are rounded to float before the product is
// formed in double; changing that order could alter the last bit and fail the exact comparisons.
Map powerFrom (float p)
{
    return [p] (float s, float e, float v)
    {
        const float power = powf (v, p);
        const float width = e - s;
        const double product = (double) width * (double) power;
        return (float) ((double) s + product);
    };
}

// Inverse of powerFrom when root is 1 / p, as in the pairs 4 with 0.25 and 2 with 0.5.
Map powerTo (double root)
{
    return [root] (float s, float e, float x)
    {
        const float offset = x - s;
        const float width = e - s;
        return (float) pow ((double) offset / (double) width, root);
    };
}

// Picks the curve by where unity gain lies: logarithmic when the range starts at 1 or above,
// square law when it ends at 1 or below, otherwise square law up to 1 in the lower half and a
// straight line above. For 0 to 2, v = 0.25 gives (2 * 0.25)^2 = 0.25 and v = 0.75 gives 1 + 2 *
// 0.25 = 1.5.
float gainFrom (float s, float e, float v)
{
    if (s >= 1.0f)
        return logFrom (s, e, v);

    if (e <= 1.0f)
    {
        const float base = s + (e - s) * v;
        return (float) pow ((double) base, 2.0);
    }

    if (v <= 0.5f)
    {
        const float base = s + 2.0f * (1.0f - s) * v;
        return (float) pow ((double) base, 2.0);
    }

    return 1.0f + 2.0f * (e - 1.0f) * (v - 0.5f);
}

// Inverse of gainFrom, with the same choice of curve. The lower limit itself does not map to 0
// when it lies between 0 and 1: for 0.5 to 4, x = 0.5 gives (0.707 - 0.5) * 0.5 / 0.5, about
// 0.207.
float gainTo (float s, float e, float x)
{
    if (s >= 1.0f)
        return logTo (s, e, x);

    const float root = powf (x, 0.5f);

    if (e <= 1.0f)
        return (root - s) / (e - s);

    if (x <= 1.0f)
        return (root - s) * 0.5f / (1.0f - s);

    return 0.5f + (x - 1.0f) * 0.5f / (e - 1.0f);
}

struct RangeCase
{
    const char* label;
    int unit;
    float min, max;
    // Kept apart from min and max because units with fixed limits ignore what they are given:
    // Percent gets 5 to 9 and still spans 0 to 1.
    float expectedStart, expectedEnd;
    Map from, to;
};

// GoogleTest finds this function by argument lookup, so it must stay in the namespace of
// RangeCase. It makes failures show the label instead of the raw bytes.
void PrintTo (const RangeCase& c, std::ostream* os) { *os << c.label; }

// 201 even steps from 0 to 1 and five extra points, two of them close on either side of 0.5, where
// the gain curve changes shape.
const std::vector<float>& proportions()
{
    static const std::vector<float> values = []
    {
        std::vector<float> v;

        for (int i = 0; i <= 200; ++i)
            v.push_back ((float) i / 200.0f);

        for (const auto extra : { 0.001f, 0.333f, 0.4999f, 0.5001f, 0.999f })
            v.push_back (extra);

        return v;
    }();

    return values;
}

class UnitRange : public testing::TestWithParam<RangeCase>
{
};

TEST_P (UnitRange, HasItsLimitsAndNoSnappingInterval)
{
    const auto& c = GetParam();
    const auto range = makeUnitRange (c.unit, c.min, c.max);

    EXPECT_EQ (range.start, c.expectedStart);
    EXPECT_EQ (range.end, c.expectedEnd);
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_EQ (range.skew, 1.0f);
    EXPECT_FALSE (range.symmetricSkew);

    // Snapping only clamps.
    EXPECT_EQ (range.snapToLegalValue (c.expectedStart - 1.0f), c.expectedStart);
    EXPECT_EQ (range.snapToLegalValue (c.expectedEnd + 1.0f), c.expectedEnd);

    const auto inside = c.expectedStart + (c.expectedEnd - c.expectedStart) * 0.3f;
    EXPECT_EQ (range.snapToLegalValue (inside), inside);
}

// The reference gets the range's own start and end, so this test judges the curve alone; the
// limits have their own test.
TEST_P (UnitRange, MapsFrom0to1SampleBySample)
{
    const auto& c = GetParam();
    const auto range = makeUnitRange (c.unit, c.min, c.max);

    for (const auto v : proportions())
        ASSERT_EQ (range.convertFrom0to1 (v), c.from (range.start, range.end, v)) << "v = " << v;
}

// The value is snapped first because a square-law gain can fall below the lower limit, and the
// expected result is clamped to 0 to 1 as the range's own is.
TEST_P (UnitRange, MapsTo0to1SampleBySample)
{
    const auto& c = GetParam();
    const auto range = makeUnitRange (c.unit, c.min, c.max);

    for (const auto v : proportions())
    {
        const auto x = range.snapToLegalValue (c.from (range.start, range.end, v));
        const auto expected = juce::jlimit (0.0f, 1.0f, c.to (range.start, range.end, x));
        ASSERT_EQ (range.convertTo0to1 (x), expected) << "x = " << x;
    }
}

// The tolerance is absolute up to a value of 1 and relative beyond it: at 20000 it allows 0.4.
TEST_P (UnitRange, RoundTripsWithinFloatRounding)
{
    const auto& c = GetParam();
    const auto range = makeUnitRange (c.unit, c.min, c.max);

    for (const auto v : proportions())
    {
        const auto x = range.convertFrom0to1 (v);

        // Square-law gains below the lower limit snap back up to it.
        if (x < range.start)
            continue;

        // Compared as real values: steep curves such as the quartic one resolve their low
        // end finer than a float near the lower limit does.
        ASSERT_NEAR (range.convertFrom0to1 (range.convertTo0to1 (x)), x, 2.0e-5f * std::max (1.0f, std::abs (x)))
            << "v = " << v;
    }
}

float identityMap (float, float, float value) { return value; }
float linearFrom (float s, float e, float v) { return s + (e - s) * v; }
float linearTo (float s, float e, float x) { return (x - s) / (e - s); }
// The limits are ignored, since the span is fixed: 0.25 gives 200 * 0.25 - 100 = -50.
float centredFrom (float, float, float v) { return 200.0f * v - 100.0f; }
float centredTo (float, float, float x) { return (x + 100.0f) * 0.005f; }

// -24 dB and +24 dB as gains.
const float minus24dB = powf (10.0f, -24.0f * 0.05f);
const float plus24dB = powf (10.0f, 24.0f * 0.05f);

// The four DecibelsWithInf rows reach each branch of the gain curve, and code 12 shows that a code
// outside the units gets a straight line between the given limits. Labels become test names, so
// they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P (
    AllUnits,
    UnitRange,
    testing::Values (RangeCase { "Percent", Percent, 5.0f, 9.0f, 0.0f, 1.0f, identityMap, identityMap },
                     RangeCase { "BipolarPercent", BipolarPercent, -3.0f, 3.0f, 0.0f, 1.0f, identityMap, identityMap },
                     RangeCase { "DecibelsWithInfStraddlingUnity", DecibelsWithInf, 0.0f, 2.0f, 0.0f, 2.0f, gainFrom, gainTo },
                     RangeCase { "DecibelsWithInfQuietToLoud", DecibelsWithInf, 0.1f, 8.0f, 0.1f, 8.0f, gainFrom, gainTo },
                     RangeCase { "DecibelsWithInfBelowUnity", DecibelsWithInf, 0.1f, 1.0f, 0.1f, 1.0f, gainFrom, gainTo },
                     RangeCase { "DecibelsWithInfAboveUnity", DecibelsWithInf, 1.0f, 16.0f, 1.0f, 16.0f, gainFrom, gainTo },
                     RangeCase { "Decibels", Decibels, minus24dB, plus24dB, minus24dB, plus24dB, logFrom, logTo },
                     RangeCase { "FrequencyLog", FrequencyLog, 20.0f, 5000.0f, 20.0f, 5000.0f, logFrom, logTo },
                     RangeCase { "FrequencyQuartic", FrequencyQuartic, 20.0f, 20000.0f, 20.0f, 20000.0f, powerFrom (4.0f), powerTo (0.25) },
                     RangeCase { "SignedValue", SignedValue, -1.5f, 2.5f, -1.5f, 2.5f, powerFrom (1.0f), powerTo (1.0) },
                     RangeCase { "PlainValue", PlainValue, 0.3f, 10.0f, 0.3f, 10.0f, powerFrom (2.0f), powerTo (0.5) },
                     RangeCase { "Pan", Pan, 0.0f, 1.0f, -100.0f, 100.0f, centredFrom, centredTo },
                     RangeCase { "StereoWidth", StereoWidth, 2.0f, 4.0f, 0.0f, 1.0f, identityMap, identityMap },
                     RangeCase { "BipolarValue", BipolarValue, 0.0f, 1.0f, -100.0f, 100.0f, centredFrom, centredTo },
                     RangeCase { "OutsideTheUnits", 12, 2.0f, 4.0f, 2.0f, 4.0f, linearFrom, linearTo }),
    [] (const testing::TestParamInfo<RangeCase>& caseInfo)
    { return std::string (caseInfo.param.label); });

// The square root of 20 * 5000 is about 316.23, where a straight line would give 2510.
TEST (UnitRangeAnchors, FrequencyLogMiddleIsTheGeometricMeanOfTheLimits)
{
    const auto range = makeUnitRange (FrequencyLog, 20.0f, 5000.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), std::sqrt (20.0 * 5000.0), 1.0e-3);
    EXPECT_NEAR (range.convertFrom0to1 (0.0f), 20.0f, 1.0e-4f);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 5000.0f, 1.0e-2f);
}

TEST (UnitRangeAnchors, DecibelMiddleOfSymmetricLimitsIsUnityGain)
{
    const auto range = makeUnitRange (Decibels, minus24dB, plus24dB);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 1.0f, 1.0e-6f);
}

// Exact comparison works here because these proportions and gains are all exact binary fractions.
TEST (UnitRangeAnchors, GainCurveStraddlingUnity)
{
    const auto range = makeUnitRange (DecibelsWithInf, 0.0f, 2.0f);

    for (const auto& [v, gain] : { std::pair { 0.25f, 0.25f }, { 0.5f, 1.0f }, { 0.75f, 1.5f }, { 1.0f, 2.0f }, { 0.0f, 0.0f } })
    {
        EXPECT_EQ (range.convertFrom0to1 (v), gain) << v;
        EXPECT_EQ (range.convertTo0to1 (gain), v) << gain;
    }
}

// For 0.5 to 4 the curve starts at 0.5^2 = 0.25, below the range, so a conversion alone can leave
// the limits until the value is snapped.
TEST (UnitRangeAnchors, GainCurveFloorIsTheSquareOfTheLowerLimitSnappedUpToIt)
{
    const auto range = makeUnitRange (DecibelsWithInf, 0.5f, 4.0f);

    EXPECT_EQ (range.convertFrom0to1 (0.0f), 0.25f);
    EXPECT_EQ (range.snapToLegalValue (range.convertFrom0to1 (0.0f)), 0.5f);
    EXPECT_EQ (range.convertFrom0to1 (0.5f), 1.0f);
    EXPECT_EQ (range.convertFrom0to1 (1.0f), 4.0f);
}

// The quartic case is 20 + 19980 * 0.5^4 = 1268.75, the square law gives 10 * 0.25 = 2.5, and the
// signed unit is linear: -1 + 2 * 0.75 = 0.5.
TEST (UnitRangeAnchors, PowerCurves)
{
    EXPECT_EQ (makeUnitRange (FrequencyQuartic, 20.0f, 20000.0f).convertFrom0to1 (0.5f), 20.0f + 19980.0f / 16.0f);
    EXPECT_EQ (makeUnitRange (PlainValue, 0.0f, 10.0f).convertFrom0to1 (0.5f), 2.5f);
    EXPECT_EQ (makeUnitRange (PlainValue, 0.0f, 10.0f).convertTo0to1 (2.5f), 0.5f);
    EXPECT_EQ (makeUnitRange (SignedValue, -1.0f, 1.0f).convertFrom0to1 (0.75f), 0.5f);
}

TEST (UnitRangeAnchors, CentredUnitsSpanMinusToPlusOneHundred)
{
    for (const auto unit : { Pan, BipolarValue })
    {
        const auto range = makeUnitRange (unit, 3.0f, 7.0f);
        EXPECT_EQ (range.convertFrom0to1 (0.25f), -50.0f);
        EXPECT_EQ (range.convertFrom0to1 (0.5f), 0.0f);
        EXPECT_EQ (range.convertTo0to1 (50.0f), 0.75f);
        EXPECT_EQ (range.convertTo0to1 (-100.0f), 0.0f);
    }
}

// The limits passed in are ignored; the map is 200 * v - 200, so 0.25 gives -150.
TEST (UnitRangeAnchors, NegativeValueSpansMinusTwoHundredToZero)
{
    const auto range = makeUnitRange (NegativeValue, 3.0f, 7.0f);

    EXPECT_EQ (range.start, -200.0f);
    EXPECT_EQ (range.end, 0.0f);

    for (const auto& [v, x] : { std::pair { 0.0f, -200.0f }, { 0.5f, -100.0f }, { 1.0f, 0.0f }, { 0.25f, -150.0f } })
    {
        EXPECT_EQ (range.convertFrom0to1 (v), x) << v;
        EXPECT_EQ (range.convertTo0to1 (x), v) << x;
    }
}

// A gain of 0 lies below the lower limit of about 0.063 and is converted without snapping first,
// so the map itself must avoid the logarithm of 0.
TEST (UnitRangeAnchors, LogarithmicMapGivesZeroForNoGain)
{
    EXPECT_EQ (makeUnitRange (Decibels, minus24dB, plus24dB).convertTo0to1 (0.0f), 0.0f);
}
} // namespace
