#include "engine/dsp/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793238;
}

StateVariableFilter::StateVariableFilter() noexcept = default;

void StateVariableFilter::prepare (double newSampleRate) noexcept
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    cutoffLimit = std::min (22000.0f, ((float) newSampleRate - 2.0f) * 0.5f);

    for (auto* smoother : { &cutoffSmoother, &resonanceSmoother, &gainSmoother })
        smoother->reset (newSampleRate, (double) rampSeconds);

    auto limitedCutoff = cutoffSmoother.target;

    if (limitedCutoff < 0.0f)
        limitedCutoff = 0.0f;
    else if (limitedCutoff > cutoffLimit)
        limitedCutoff = cutoffLimit;

    cutoffSmoother.snapToTarget (limitedCutoff);
    cutoff = limitedCutoff;

    gain = gainSmoother.target;
    q = (float) (1.0 / ((1.0 - (double) resonanceSmoother.target) * 2.0));
    updateCoefficients();
}

void StateVariableFilter::setCutoff (float hz) noexcept
{
    if (hz < 1.0f)
        hz = 1.0f;
    else if (hz > cutoffLimit)
        hz = cutoffLimit;

    cutoffSmoother.setTarget (hz);
}

void StateVariableFilter::setResonance (float resonance) noexcept
{
    if (resonance < 0.0f)
        resonance = 0.0f;
    else if (resonance > 1.0f)
        resonance = 1.0f;

    resonanceSmoother.setTarget (resonance);
}

void StateVariableFilter::updateCoefficients() noexcept
{
    const auto T = 1.0f / (float) sampleRate;
    const auto w = (float) ((double) (2.0f * cutoff) * pi);
    g = std::tan (w * T * 0.5f) * (2.0f / T) * T * 0.5f;
    gainCoefficient = gain;
    R = 1.0f / (q + q);
}

void StateVariableFilter::glideStep() noexcept
{
    if (cutoffSmoother.isRamping())
        cutoff = cutoffSmoother.next();
    else if (resonanceSmoother.isRamping() || gainSmoother.isRamping())
        cutoff = cutoffSmoother.target;
    else
        return;

    const auto resonance = resonanceSmoother.next();
    q = (float) (1.0 / ((1.0 - (double) resonance) * 2.0));
    gain = gainSmoother.next();
    updateCoefficients();
}

float StateVariableFilter::filter (float x, int channel) noexcept
{
    const auto twoR = 2.0f * R;
    const auto hp = (x - (twoR + g) * s1[channel] - s2[channel]) / (twoR * g + 1.0f + g * g);
    const auto bp = g * hp + s1[channel];
    s1[channel] = bp + g * hp;
    const auto lp = g * bp + s2[channel];
    s2[channel] = lp + g * bp;

    switch (mode)
    {
        case LowPass:
            return lp;
        case BandPass:
            return bp;
        case HighPass:
            return hp;
        case UnitBandPass:
            return twoR * bp;
        case Bell:
            return x + gainCoefficient * (twoR * bp);
        case Notch:
            return x - twoR * bp;
        case AllPass:
            return x - (4.0f * R) * bp;
        case Peak:
            return lp - hp;
        default:
            return 0.0f;
    }
}

void StateVariableFilter::processSample (float& x, int channel) noexcept
{
    if (channel == 0)
        glideStep();

    x = filter (x, channel);
}

void StateVariableFilter::process (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        glideStep();
        left[i] = filter (left[i], 0);
        right[i] = filter (right[i], 1);
    }
}
