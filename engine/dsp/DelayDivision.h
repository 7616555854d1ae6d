#pragma once

/** The note divisions of the synced delay time, longest first: the names are
    what "Delay Time" shows while synced, the beats what the delay line runs. */
namespace DelayDivision
{
constexpr int count = 15;

inline constexpr const char* names[count] = {
    "2/1",
    "1/1",
    "1/2D",
    "1/1T",
    "1/2",
    "1/4D",
    "1/2T",
    "1/4",
    "1/8D",
    "1/4T",
    "1/8",
    "1/16D",
    "1/8T",
    "1/16",
    "1/16T"
};

// Lengths in quarter notes; the triplets are the single-precision fractions
// widened to double: the synced times are defined by those values.
inline constexpr double beats[count] = {
    8.0,
    4.0,
    3.0,
    (double) (8.0f / 3.0f),
    2.0,
    1.5,
    (double) (4.0f / 3.0f),
    1.0,
    0.75,
    (double) (2.0f / 3.0f),
    0.5,
    0.375,
    (double) (1.0f / 3.0f),
    0.25,
    (double) (1.0f / 6.0f)
};
} // namespace DelayDivision
