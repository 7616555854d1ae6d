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

namespace
{
// One lane per filter and channel (left, right, left, right, ...), four lanes
// to a vector. Each lane runs exactly the scalar operations in the scalar
// order, so a vector of lanes gives each filter's own numbers. Lanes past the
// last filter run on zeros.
using Lanes = float __attribute__ ((vector_size (16)));
constexpr int lanesPerVector = 4;
constexpr int maxLanes = 2 * maxFiltersTogether;
constexpr int laneVectors = (maxLanes + lanesPerVector - 1) / lanesPerVector;

struct LaneCoefficients
{
    Lanes g[laneVectors];
    Lanes feedback[laneVectors];
    Lanes divisor[laneVectors];

    void setLane (int lane, float laneG, float laneFeedback, float laneDivisor) noexcept
    {
        g[lane / lanesPerVector][lane % lanesPerVector] = laneG;
        feedback[lane / lanesPerVector][lane % lanesPerVector] = laneFeedback;
        divisor[lane / lanesPerVector][lane % lanesPerVector] = laneDivisor;
    }

    void set (int filterIndex, const StateVariableFilter& filter) noexcept
    {
        const Recursion r (filter);
        setLane (2 * filterIndex, r.g, r.feedback, r.divisor);
        setLane (2 * filterIndex + 1, r.g, r.feedback, r.divisor);
    }

    void setUnused (int firstLane) noexcept
    {
        for (int lane = firstLane; lane < laneVectors * lanesPerVector; ++lane)
            setLane (lane, 0.0f, 0.0f, 1.0f);
    }
};

// The band-pass outputs of a stretch of frames, one row of lanes per frame.
constexpr int framesPerStretch = 64;

struct BandOutputs
{
    Lanes frames[framesPerStretch][laneVectors];

    float get (int frame, int lane) const noexcept { return frames[frame][lane / lanesPerVector][lane % lanesPerVector]; }
};

struct LaneStates
{
    Lanes s1[laneVectors];
    Lanes s2[laneVectors];

    // One frame of every lane; the states live in registers across frames.
    inline void frame (const LaneCoefficients& c, float left, float right, Lanes* bp) noexcept
    {
        const Lanes x = { left, right, left, right };

        for (int v = 0; v < laneVectors; ++v)
        {
            const auto hp = (x - c.feedback[v] * s1[v] - s2[v]) / c.divisor[v];
            const auto band = c.g[v] * hp + s1[v];
            s1[v] = band + c.g[v] * hp;
            const auto lp = c.g[v] * band + s2[v];
            s2[v] = lp + c.g[v] * band;
            bp[v] = band;
        }
    }

    void run (const LaneCoefficients& c, const float* left, const float* right, int numFrames, BandOutputs& out, int firstFrame) noexcept
    {
        auto states = *this;

        for (int i = 0; i < numFrames; ++i)
            states.frame (c, left[i], right[i], out.frames[firstFrame + i]);

        *this = states;
    }
};

// Frames whose coefficients are worked out ahead of their filtering while glides run.
constexpr int glideChunk = 16;
static_assert (framesPerStretch % glideChunk == 0);

// The coefficients of a run of gliding frames, worked out for all filters side
// by side: first every ramp step, then every tangent, then the arithmetic that
// turns them into coefficients. Each number is the one glideStep and
// updateCoefficients give.
struct GlideRun
{
    alignas (16) float tangentArgument[maxFiltersTogether][glideChunk];
    alignas (16) float tangent[maxFiltersTogether][glideChunk];
    alignas (16) float q[maxFiltersTogether][glideChunk];
    alignas (16) float gain[maxFiltersTogether][glideChunk];
    int updatedFrames[maxFiltersTogether];

    // Ramp steps of one filter; a glide that ends stays ended for the rest of the run.
    void stepRamps (int filterIndex, StateVariableFilter& filter, int length) noexcept
    {
        const auto T = 1.0f / (float) filter.sampleRate;
        int frame = 0;

        for (; frame < length; ++frame)
        {
            if (filter.cutoffSmoother.isRamping())
                filter.cutoff = filter.cutoffSmoother.next();
            else if (filter.resonanceSmoother.isRamping() || filter.gainSmoother.isRamping())
                filter.cutoff = filter.cutoffSmoother.target;
            else
                break;

            const auto resonance = filter.resonanceSmoother.next();
            filter.q = (float) (1.0 / ((1.0 - (double) resonance) * 2.0));
            filter.gain = filter.gainSmoother.next();

            const auto w = (float) ((double) (2.0f * filter.cutoff) * pi);
            tangentArgument[filterIndex][frame] = w * T * 0.5f;
            q[filterIndex][frame] = filter.q;
            gain[filterIndex][frame] = filter.gain;
        }

        updatedFrames[filterIndex] = frame;
    }

    void takeTangents (int count) noexcept
    {
        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
            for (int frame = 0; frame < updatedFrames[filterIndex]; ++frame)
                tangent[filterIndex][frame] = std::tan (tangentArgument[filterIndex][frame]);
    }

    // The lanes of every frame, and each filter left with its last frame's coefficients.
    void setLanes (StateVariableFilter* const* filters, int count, int length, LaneCoefficients* perFrame) noexcept
    {
        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        {
            auto& filter = *filters[filterIndex];
            const auto T = 1.0f / (float) filter.sampleRate;
            const auto updated = updatedFrames[filterIndex];

            for (int frame = 0; frame < updated; ++frame)
            {
                const auto g = tangent[filterIndex][frame] * (2.0f / T) * T * 0.5f;
                const auto R = 1.0f / (q[filterIndex][frame] + q[filterIndex][frame]);
                const auto twoR = 2.0f * R;
                const auto feedback = twoR + g;
                const auto divisor = twoR * g + 1.0f + g * g;
                perFrame[frame].setLane (2 * filterIndex, g, feedback, divisor);
                perFrame[frame].setLane (2 * filterIndex + 1, g, feedback, divisor);
            }

            if (updated > 0)
            {
                filter.g = perFrame[updated - 1].g[(2 * filterIndex) / lanesPerVector][(2 * filterIndex) % lanesPerVector];
                filter.R = 1.0f / (q[filterIndex][updated - 1] + q[filterIndex][updated - 1]);
                filter.gainCoefficient = gain[filterIndex][updated - 1];
            }

            for (int frame = updated; frame < length; ++frame)
                perFrame[frame].set (filterIndex, filter);
        }

        for (int frame = 0; frame < length; ++frame)
            perFrame[frame].setUnused (2 * count);
    }
};

// Filters frames [0, numFrames) of a stretch into out, gliding where any filter glides.
void filterStretch (StateVariableFilter* const* filters, int count, const float* left, const float* right, int numFrames, LaneStates& states, BandOutputs& out) noexcept
{
    int i = 0;

    while (i < numFrames)
    {
        bool anyGliding = false;

        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
            anyGliding = anyGliding || filters[filterIndex]->isGliding();

        if (! anyGliding)
        {
            LaneCoefficients steady;

            for (int filterIndex = 0; filterIndex < count; ++filterIndex)
                steady.set (filterIndex, *filters[filterIndex]);

            steady.setUnused (2 * count);
            states.run (steady, left + i, right + i, numFrames - i, out, i);
            return;
        }

        // Each filter's glide steps only touch its own coefficients, so a run of
        // frames can be stepped first and filtered after.
        const auto length = std::min (glideChunk, numFrames - i);
        GlideRun run;
        LaneCoefficients perFrame[glideChunk];

        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
            run.stepRamps (filterIndex, *filters[filterIndex], length);

        run.takeTangents (count);
        run.setLanes (filters, count, length, perFrame);

        for (int frame = 0; frame < length; ++frame)
            states.frame (perFrame[frame], left[i + frame], right[i + frame], out.frames[i + frame]);

        i += length;
    }
}
} // namespace

void processBandPassTogether (StateVariableFilter* const* filters,
                              int count,
                              const float* left,
                              const float* right,
                              float* const* outLeft,
                              float* const* outRight,
                              int numSamples,
                              float outputGain) noexcept
{
    LaneStates states;

    for (int lane = 0; lane < laneVectors * lanesPerVector; ++lane)
    {
        const auto filterIndex = lane / 2, channel = lane % 2;
        states.s1[lane / lanesPerVector][lane % lanesPerVector] = filterIndex < count ? filters[filterIndex]->s1[channel] : 0.0f;
        states.s2[lane / lanesPerVector][lane % lanesPerVector] = filterIndex < count ? filters[filterIndex]->s2[channel] : 0.0f;
    }

    BandOutputs out;

    for (int start = 0; start < numSamples; start += framesPerStretch)
    {
        const auto length = std::min (framesPerStretch, numSamples - start);
        filterStretch (filters, count, left + start, right + start, length, states, out);

        // Each filter's lanes back into its own channels, with the gain that follows the filters.
        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        {
            float* const filterLeft = outLeft[filterIndex] + start;
            float* const filterRight = outRight[filterIndex] + start;

            for (int frame = 0; frame < length; ++frame)
            {
                filterLeft[frame] = out.get (frame, 2 * filterIndex) * outputGain;
                filterRight[frame] = out.get (frame, 2 * filterIndex + 1) * outputGain;
            }
        }
    }

    for (int filterIndex = 0; filterIndex < count; ++filterIndex)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto lane = 2 * filterIndex + channel;
            filters[filterIndex]->s1[channel] = states.s1[lane / lanesPerVector][lane % lanesPerVector];
            filters[filterIndex]->s2[channel] = states.s2[lane / lanesPerVector][lane % lanesPerVector];
        }
    }
}
