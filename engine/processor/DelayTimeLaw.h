#pragma once

#include <cmath>

/** How the normalised "Delay Time" becomes what the first sphere's delay line
    plays, shared by the sphere mapping and the texts, so a time shown is the
    time heard. */
namespace DelayTimeLaw
{
constexpr float shortestFreeSeconds = 0.01f;

/** The note divisions lie along the range in this many steps, the longest at 1. */
constexpr float divisionSteps = 14.0f;

/** The free time in seconds: the square of the value, plus the shortest time. */
inline float freeSeconds (float normalised) noexcept
{
    return powf (normalised, 2.0f) + shortestFreeSeconds;
}

/** The row of the division table that a synced value plays (any value from
    0 to 1 gives a row; below 0 and above 1 fall outside the table). */
inline int divisionIndex (float normalised) noexcept
{
    return (int) ((1.0f - normalised) * divisionSteps);
}
} // namespace DelayTimeLaw
