#pragma once

#include <cmath>
#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

namespace wendle
{
/** Called by every parameter after it has stored a new value, on the thread that set it. */
using ParameterChangeCallback = std::function<void (const juce::String& name, float normalisedValue)>;

/** Selects a float parameter's mapping between 0..1 and its real value, and its texts. */
enum ParameterUnit : int
{
    Percent = 0,
    BipolarPercent,
    DecibelsWithInf,
    Decibels,
    FrequencyLog,
    FrequencyQuartic,
    SignedValue,
    PlainValue,
    Pan,
    StereoWidth,
    BipolarValue,
    NegativeValue
};

/** The ID of a parameter named by the given ID text: that text without its spaces. */
inline juce::ParameterID makeParameterIdentity (const juce::ParameterID& named)
{
    return { named.getParamID().removeCharacters (" "), named.getVersionHint() };
}

/** A host that hands over NaN or infinity must not poison the value or the smoothers. */
inline float finiteOrZero (float normalisedValue) noexcept
{
    return std::isfinite (normalisedValue) ? normalisedValue : 0.0f;
}
} // namespace wendle
