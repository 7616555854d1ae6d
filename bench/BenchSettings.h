#pragma once

/** The figures every benchmark and the summary share. */
namespace bench
{
constexpr double sampleRate = 48000.0;

/** The block of the worst-block runs: a small host buffer, where a stall hurts most. */
constexpr int worstBlockSize = 64;
} // namespace bench
