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

namespace
{
// The coefficients as the recursion uses them, fixed while no glide runs.
struct Recursion
{
    explicit Recursion (const StateVariableFilter& filter) noexcept
        : g (filter.g),
          twoR (2.0f * filter.R),
          fourR (4.0f * filter.R),
          feedback (twoR + g),
          divisor (twoR * g + 1.0f + g * g),
          gainCoefficient (filter.gainCoefficient)
    {
    }

    const float g, twoR, fourR, feedback, divisor, gainCoefficient;
};

struct Outputs
{
    float hp, bp, lp;
};

inline Outputs step (const Recursion& r, float x, float& s1, float& s2) noexcept
{
    const auto hp = (x - r.feedback * s1 - s2) / r.divisor;
    const auto bp = r.g * hp + s1;
    s1 = bp + r.g * hp;
    const auto lp = r.g * bp + s2;
    s2 = lp + r.g * bp;
    return { hp, bp, lp };
}

inline float select (int32_t mode, const Recursion& r, float x, Outputs o) noexcept
{
    switch (mode)
    {
        case StateVariableFilter::LowPass:
            return o.lp;
        case StateVariableFilter::BandPass:
            return o.bp;
        case StateVariableFilter::HighPass:
            return o.hp;
        case StateVariableFilter::UnitBandPass:
            return r.twoR * o.bp;
        case StateVariableFilter::Bell:
            return x + r.gainCoefficient * (r.twoR * o.bp);
        case StateVariableFilter::Notch:
            return x - r.twoR * o.bp;
        case StateVariableFilter::AllPass:
            return x - r.fourR * o.bp;
        case StateVariableFilter::Peak:
            return o.lp - o.hp;
        default:
            return 0.0f;
    }
}

// The mode is a template argument so that each steady loop carries no switch.
template <int32_t mode>
void runSteady (const Recursion& r, float* left, float* right, int numSamples, float* s1, float* s2) noexcept
{
    // States in locals: the outputs may not alias them, so they stay in registers.
    auto s1Left = s1[0], s2Left = s2[0], s1Right = s1[1], s2Right = s2[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto xLeft = left[i];
        const auto xRight = right[i];
        left[i] = select (mode, r, xLeft, step (r, xLeft, s1Left, s2Left));
        right[i] = select (mode, r, xRight, step (r, xRight, s1Right, s2Right));
    }

    s1[0] = s1Left;
    s2[0] = s2Left;
    s1[1] = s1Right;
    s2[1] = s2Right;
}
} // namespace

float StateVariableFilter::filter (float x, int channel) noexcept
{
    const Recursion r (*this);
    return select (mode, r, x, step (r, x, s1[channel], s2[channel]));
}

void StateVariableFilter::processSample (float& x, int channel) noexcept
{
    if (channel == 0)
        glideStep();

    x = filter (x, channel);
}

void StateVariableFilter::process (float* left, float* right, int numSamples) noexcept
{
    int i = 0;

    for (; i < numSamples && isGliding(); ++i)
    {
        glideStep();
        left[i] = filter (left[i], 0);
        right[i] = filter (right[i], 1);
    }

    processSteady (left + i, right + i, numSamples - i);
}

void StateVariableFilter::processSteady (float* left, float* right, int numSamples) noexcept
{
    const Recursion r (*this);

    switch (mode)
    {
        case LowPass:
            return runSteady<LowPass> (r, left, right, numSamples, s1, s2);
        case BandPass:
            return runSteady<BandPass> (r, left, right, numSamples, s1, s2);
        case HighPass:
            return runSteady<HighPass> (r, left, right, numSamples, s1, s2);
        case UnitBandPass:
            return runSteady<UnitBandPass> (r, left, right, numSamples, s1, s2);
        case Bell:
            return runSteady<Bell> (r, left, right, numSamples, s1, s2);
        case Notch:
            return runSteady<Notch> (r, left, right, numSamples, s1, s2);
        case AllPass:
            return runSteady<AllPass> (r, left, right, numSamples, s1, s2);
        case Peak:
            return runSteady<Peak> (r, left, right, numSamples, s1, s2);
        default:
            return runSteady<-1> (r, left, right, numSamples, s1, s2);
    }
}

void processBandPassTogether (StateVariableFilter* const* filters,
                              int count,
                              const float* left,
                              const float* right,
                              float* const* outLeft,
                              float* const* outRight,
                              int numSamples) noexcept
{
    // One lane per filter and channel, in groups of four that the compiler can
    // keep in vector registers. Lanes past the last filter run on zeros.
    constexpr int maxLanes = 2 * maxFiltersTogether;
    const auto lanes = (2 * count + 3) & ~3;

    alignas (16) float g[maxLanes], feedback[maxLanes], divisor[maxLanes], s1[maxLanes], s2[maxLanes], x[maxLanes], bp[maxLanes];

    for (int lane = 0; lane < lanes; ++lane)
    {
        const auto filterIndex = lane / 2, channel = lane % 2;

        if (filterIndex < count)
        {
            const Recursion r (*filters[filterIndex]);
            g[lane] = r.g;
            feedback[lane] = r.feedback;
            divisor[lane] = r.divisor;
            s1[lane] = filters[filterIndex]->s1[channel];
            s2[lane] = filters[filterIndex]->s2[channel];
        }
        else
        {
            g[lane] = feedback[lane] = s1[lane] = s2[lane] = 0.0f;
            divisor[lane] = 1.0f;
        }
    }

    for (int i = 0; i < numSamples; ++i)
    {
        for (int lane = 0; lane < lanes; lane += 2)
        {
            x[lane] = left[i];
            x[lane + 1] = right[i];
        }

        for (int lane = 0; lane < lanes; ++lane)
        {
            const auto hp = (x[lane] - feedback[lane] * s1[lane] - s2[lane]) / divisor[lane];
            const auto band = g[lane] * hp + s1[lane];
            s1[lane] = band + g[lane] * hp;
            const auto lp = g[lane] * band + s2[lane];
            s2[lane] = lp + g[lane] * band;
            bp[lane] = band;
        }

        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        {
            outLeft[filterIndex][i] = bp[2 * filterIndex];
            outRight[filterIndex][i] = bp[2 * filterIndex + 1];
        }
    }

    for (int filterIndex = 0; filterIndex < count; ++filterIndex)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            filters[filterIndex]->s1[channel] = s1[2 * filterIndex + channel];
            filters[filterIndex]->s2[channel] = s2[2 * filterIndex + channel];
        }
    }
}
