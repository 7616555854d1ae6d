#include "engine/dsp/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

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

// Each filter's lanes back into its own channels, with the gain that follows
// the filters. Four frames of a lane vector, transposed, are four frames of
// each of its lanes: two filters' left and right, stored whole.
void copyOut (const BandOutputs& out, int count, int length, float* const* outLeft, float* const* outRight, int start, float outputGain) noexcept
{
    const auto usedVectors = (2 * count + lanesPerVector - 1) / lanesPerVector;
    int frame = 0;

    for (; frame + lanesPerVector <= length; frame += lanesPerVector)
    {
        for (int v = 0; v < usedVectors; ++v)
        {
            __m128 rows[lanesPerVector] = { out.frames[frame][v], out.frames[frame + 1][v], out.frames[frame + 2][v], out.frames[frame + 3][v] };
            _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);

            for (int lane = 0; lane < lanesPerVector && v * lanesPerVector + lane < 2 * count; ++lane)
            {
                const auto filterIndex = (v * lanesPerVector + lane) / 2;
                auto* const channel = (lane % 2 == 0 ? outLeft : outRight)[filterIndex] + start + frame;
                _mm_storeu_ps (channel, rows[lane] * outputGain);
            }
        }
    }

    for (; frame < length; ++frame)
    {
        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        {
            outLeft[filterIndex][start + frame] = out.get (frame, 2 * filterIndex) * outputGain;
            outRight[filterIndex][start + frame] = out.get (frame, 2 * filterIndex + 1) * outputGain;
        }
    }
}

struct LaneStates
{
    Lanes s1[laneVectors];
    Lanes s2[laneVectors];

    // One frame of lane vector v; gives its band-pass.
    inline Lanes step (int v, Lanes x, Lanes g, Lanes feedback, Lanes divisor) noexcept
    {
        const auto hp = (x - feedback * s1[v] - s2[v]) / divisor;
        const auto band = g * hp + s1[v];
        s1[v] = band + g * hp;
        const auto lp = g * band + s2[v];
        s2[v] = lp + g * band;
        return band;
    }

    // One frame of every lane; the states live in registers across frames.
    inline void frame (const LaneCoefficients& c, float left, float right, Lanes* bp) noexcept
    {
        const Lanes x = { left, right, left, right };

        for (int v = 0; v < laneVectors; ++v)
            bp[v] = step (v, x, c.g[v], c.feedback[v], c.divisor[v]);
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

// The glide steps of all filters side by side: one lane per filter, four
// filters to a vector. A lane runs exactly its filter's scalar operations; a
// mask keeps each lane whose filter does not glide (or that has no filter) as
// it was, so every glide may end on its own frame.
constexpr int filterVectors = (maxFiltersTogether + lanesPerVector - 1) / lanesPerVector;
using LaneMask = int32_t __attribute__ ((vector_size (16)));

int laneBits (LaneMask mask) noexcept { return _mm_movemask_ps ((__m128) mask); }
bool any (LaneMask mask) noexcept { return laneBits (mask) != 0; }

template <typename Vector>
auto laneOf (const Vector* vectors, int filterIndex) noexcept
{
    return vectors[filterIndex / lanesPerVector][filterIndex % lanesPerVector];
}

template <typename Vector, typename Value>
void setLaneOf (Vector* vectors, int filterIndex, Value value) noexcept
{
    vectors[filterIndex / lanesPerVector][filterIndex % lanesPerVector] = value;
}

// (float) operation ((double) x) in each lane, two lanes at a time as SSE2 holds doubles.
template <typename DoubleOperation>
Lanes viaDouble (Lanes x, DoubleOperation operation) noexcept
{
    const __m128d low = operation (_mm_cvtps_pd (x));
    const __m128d high = operation (_mm_cvtps_pd (_mm_movehl_ps (x, x)));
    return _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high));
}

// One smoother of every filter; next() is LinearSmoother::next in each lane.
struct SmootherLanes
{
    using Member = LinearSmoother StateVariableFilter::*;

    SmootherLanes (StateVariableFilter* const* filters, int count, Member smoother) noexcept
    {
        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        {
            const auto& lane = filters[filterIndex]->*smoother;
            setLaneOf (current, filterIndex, lane.current);
            setLaneOf (target, filterIndex, lane.target);
            setLaneOf (step, filterIndex, lane.step);
            setLaneOf (countdown, filterIndex, lane.countdown);
        }
    }

    void store (StateVariableFilter* const* filters, int count, Member smoother) const noexcept
    {
        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        {
            auto& lane = filters[filterIndex]->*smoother;
            lane.current = laneOf (current, filterIndex);
            lane.countdown = laneOf (countdown, filterIndex);
        }
    }

    LaneMask ramping (int v) const noexcept { return countdown[v] > 0; }

    bool anyRamping() const noexcept
    {
        LaneMask lanes {};

        for (int v = 0; v < filterVectors; ++v)
            lanes |= ramping (v);

        return any (lanes);
    }

    /** The countdown every filter's lane ramps with, 0 when all of them rest,
        or -1 when they differ. */
    int32_t sharedCountdown (int count) const noexcept
    {
        const auto lanesCountdown = [this] (int filterIndex)
        { return std::max (laneOf (countdown, filterIndex), 0); };

        for (int filterIndex = 1; filterIndex < count; ++filterIndex)
            if (lanesCountdown (filterIndex) != lanesCountdown (0))
                return -1;

        return lanesCountdown (0);
    }

    // next() of every lane when every filter's lane has the countdown left (its
    // sharedCountdown): one landing test for all. Lanes without a filter hold
    // zeros and stay so. The countdowns follow in endShared.
    void nextShared (int32_t& left) noexcept
    {
        if (left <= 0)
            return;

        --left;

        for (int v = 0; v < filterVectors; ++v)
            current[v] = left > 0 ? current[v] + step[v] : target[v];
    }

    // The countdowns after nextShared took a ramp from startLeft down to left.
    void endShared (int32_t startLeft, int32_t left) noexcept
    {
        if (startLeft <= 0)
            return;

        for (int v = 0; v < filterVectors; ++v)
            countdown[v] = countdown[v] > 0 ? LaneMask {} + left : countdown[v];
    }

    // Steps the ramping lanes of vector v; gives the mask of those lanes.
    LaneMask next (int v) noexcept
    {
        const auto wasRamping = ramping (v);
        countdown[v] += wasRamping;

        // The last step lands exactly on the target.
        const auto stepped = countdown[v] > 0 ? current[v] + step[v] : target[v];
        current[v] = wasRamping ? stepped : current[v];
        return wasRamping;
    }

    Lanes current[filterVectors] {};
    Lanes target[filterVectors] {};
    Lanes step[filterVectors] {};
    LaneMask countdown[filterVectors] {};
};

// What a run of frames in which every filter glides passes from the ramp
// steps to the tangents to the filtering. The tangents are in the lanes of
// the filters' channels, each in both of its filter's.
struct SharedGlideFrames
{
    alignas (16) float tangentArgument[framesPerStretch][filterVectors * lanesPerVector];
    alignas (16) float tangent[framesPerStretch][laneVectors * lanesPerVector];
    Lanes twoR[framesPerStretch][laneVectors];
};

// What a run of gliding frames passes from one step to the next, per frame.
struct GlideFrames
{
    Lanes tangentArgument[glideChunk][filterVectors];
    Lanes tangent[glideChunk][filterVectors];
    Lanes twoR[glideChunk][filterVectors];
    LaneMask gliding[glideChunk][filterVectors];
    int glidingFilters[glideChunk];
};

// The glides of every filter, stepped a run of frames at a time: first every
// ramp step, then every tangent, then the arithmetic that turns them into
// coefficients. Each number is the one glideStep and updateCoefficients give,
// and store() leaves each filter as its own glide steps would.
class FilterGlides
{
public:
    FilterGlides (StateVariableFilter* const* filters, int count) noexcept
        : numFilters (count),
          allFilters ((1 << count) - 1),
          cutoffRamp (filters, count, &StateVariableFilter::cutoffSmoother),
          resonanceRamp (filters, count, &StateVariableFilter::resonanceSmoother),
          gainRamp (filters, count, &StateVariableFilter::gainSmoother)
    {
        for (auto& lanes : divisor)
            lanes = Lanes { 1.0f, 1.0f, 1.0f, 1.0f };

        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        {
            const auto& filter = *filters[filterIndex];
            const Recursion r (filter);
            const auto T = 1.0f / (float) filter.sampleRate;
            setLaneOf (cutoff, filterIndex, filter.cutoff);
            setLaneOf (q, filterIndex, filter.q);
            setLaneOf (gain, filterIndex, filter.gain);
            setLaneOf (period, filterIndex, T);
            setLaneOf (twoOverPeriod, filterIndex, 2.0f / T);
            setLaneOf (g, filterIndex, r.g);
            setLaneOf (feedback, filterIndex, r.feedback);
            setLaneOf (divisor, filterIndex, r.divisor);
            setLaneOf (hasFilter, filterIndex, -1);
        }

        for (int v = 0; v < filterVectors; ++v)
            followResonance (v);

        spreadOverChannels (channelPeriod, period);
        spreadOverChannels (channelTwoOverPeriod, twoOverPeriod);
    }

    bool anyGliding() const noexcept
    {
        LaneMask ramping {};

        for (int v = 0; v < filterVectors; ++v)
            ramping |= cutoffRamp.ramping (v) | resonanceRamp.ramping (v) | gainRamp.ramping (v);

        return any (ramping);
    }

    // Filters a run of frames from the first on, at most length of them, into
    // one row of band outputs each; gives how many it filtered.
    int filter (const float* left, const float* right, int length, LaneStates& states, Lanes (*bandOutputs)[laneVectors]) noexcept
    {
        const auto cutoffLeft = cutoffRamp.sharedCountdown (numFilters);
        const auto resonanceLeft = resonanceRamp.sharedCountdown (numFilters);
        const auto gainLeft = gainRamp.sharedCountdown (numFilters);

        if (cutoffLeft >= 0 && resonanceLeft >= 0 && gainLeft >= 0)
            return filterShared (left, right, length, cutoffLeft, resonanceLeft, gainLeft, states, bandOutputs);

        const auto chunk = std::min (glideChunk, length);
        GlideFrames frames;
        LaneCoefficients perFrame[glideChunk];
        stepRamps (chunk, frames);
        takeTangents (chunk, frames);
        setLanes (chunk, frames, perFrame);

        for (int frame = 0; frame < chunk; ++frame)
            states.frame (perFrame[frame], left[frame], right[frame], bandOutputs[frame]);

        return chunk;
    }

    void store (StateVariableFilter* const* filters, int count) const noexcept
    {
        cutoffRamp.store (filters, count, &StateVariableFilter::cutoffSmoother);
        resonanceRamp.store (filters, count, &StateVariableFilter::resonanceSmoother);
        gainRamp.store (filters, count, &StateVariableFilter::gainSmoother);

        for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        {
            if ((everGlided & (1 << filterIndex)) == 0)
                continue;

            auto& filter = *filters[filterIndex];
            filter.cutoff = laneOf (cutoff, filterIndex);
            filter.q = laneOf (q, filterIndex);
            filter.gain = laneOf (gain, filterIndex);
            filter.g = laneOf (g, filterIndex);
            filter.R = 1.0f / (filter.q + filter.q);
            filter.gainCoefficient = filter.gain;
        }
    }

private:
    /** The usual glide, one parameter change retargeting every filter: all of
        them glide, and the smoothers of a kind share their countdown. Runs
        every frame of the glide, at most length, straight into the filtering:
        no lane needs a mask, and the coefficients are worked out beside the
        recursion, whose long chain of dependent steps leaves room for them. */
    int filterShared (const float* left,
                      const float* right,
                      int length,
                      int32_t cutoffLeft,
                      int32_t resonanceLeft,
                      int32_t gainLeft,
                      LaneStates& states,
                      Lanes (*bandOutputs)[laneVectors]) noexcept
    {
        const auto glidingFrames = std::min ({ length, framesPerStretch, std::max ({ cutoffLeft, resonanceLeft, gainLeft }) });
        const auto resonanceMoves = resonanceLeft > 0;
        SharedGlideFrames frames;
        stepSharedRamps (glidingFrames, frames, cutoffLeft, resonanceLeft, gainLeft);
        takeSharedTangents (glidingFrames, frames);
        filterSharedFrames (glidingFrames, frames, resonanceMoves, left, right, states, bandOutputs);
        keepCoefficientsOf (frames.tangent[glidingFrames - 1]);
        return glidingFrames;
    }

    void stepSharedRamps (int length, SharedGlideFrames& frames, int32_t cutoffLeft, int32_t resonanceLeft, int32_t gainLeft) noexcept
    {
        const auto cutoffStart = cutoffLeft, resonanceStart = resonanceLeft, gainStart = gainLeft;

        for (int frame = 0; frame < length; ++frame)
        {
            const auto cutoffRamping = cutoffLeft > 0, resonanceRamping = resonanceLeft > 0;
            cutoffRamp.nextShared (cutoffLeft);
            resonanceRamp.nextShared (resonanceLeft);
            gainRamp.nextShared (gainLeft);

            for (int v = 0; v < filterVectors; ++v)
            {
                if (resonanceRamping)
                    followResonance (v);

                cutoff[v] = cutoffRamping ? cutoffRamp.current[v] : cutoffRamp.target[v];
                _mm_store_ps (frames.tangentArgument[frame] + v * lanesPerVector, tangentArgument (v));
            }

            if (resonanceStart > 0)
                spreadOverChannels (frames.twoR[frame], resonanceTwoR);
        }

        cutoffRamp.endShared (cutoffStart, cutoffLeft);
        resonanceRamp.endShared (resonanceStart, resonanceLeft);
        gainRamp.endShared (gainStart, gainLeft);

        for (int v = 0; v < filterVectors; ++v)
        {
            q[v] = resonanceQ[v];
            gain[v] = gainRamp.current[v];
        }

        everGlided = allFilters;
    }

    void takeSharedTangents (int length, SharedGlideFrames& frames) const noexcept
    {
        for (int frame = 0; frame < length; ++frame)
        {
            for (int filterIndex = 0; filterIndex < maxFiltersTogether; ++filterIndex)
            {
                const auto tangent = filterIndex < numFilters ? std::tan (frames.tangentArgument[frame][filterIndex]) : 0.0f;
                frames.tangent[frame][2 * filterIndex] = tangent;
                frames.tangent[frame][2 * filterIndex + 1] = tangent;
            }
        }
    }

    // Lanes without a filter have neither period nor tangent nor 2R: they
    // filter with g 0, feedback 0 and divisor 1, as when steady.
    void filterSharedFrames (int length,
                             const SharedGlideFrames& frames,
                             bool resonanceMoves,
                             const float* left,
                             const float* right,
                             LaneStates& states,
                             Lanes (*bandOutputs)[laneVectors]) const noexcept
    {
        Lanes restingTwoR[laneVectors];
        spreadOverChannels (restingTwoR, resonanceTwoR);
        auto lanes = states;

        for (int frame = 0; frame < length; ++frame)
        {
            const Lanes x = { left[frame], right[frame], left[frame], right[frame] };
            const auto* const twoR = resonanceMoves ? frames.twoR[frame] : restingTwoR;

            for (int v = 0; v < laneVectors; ++v)
            {
                const auto tangent = (Lanes) _mm_load_ps (frames.tangent[frame] + v * lanesPerVector);
                const auto c = coefficientsOf (tangent, channelTwoOverPeriod[v], channelPeriod[v], twoR[v]);
                bandOutputs[frame][v] = lanes.step (v, x, c.g, c.feedback, c.divisor);
            }
        }

        states = lanes;
    }

    // The coefficients of a frame in which every filter glided, from its
    // tangents in the channels' lanes.
    void keepCoefficientsOf (const float* channelTangents) noexcept
    {
        Lanes tangent[filterVectors] {};

        for (int filterIndex = 0; filterIndex < numFilters; ++filterIndex)
            setLaneOf (tangent, filterIndex, channelTangents[2 * filterIndex]);

        for (int v = 0; v < filterVectors; ++v)
            setCoefficients (v, tangent[v], resonanceTwoR[v], hasFilter[v]);
    }

    void stepRamps (int length, GlideFrames& frames) noexcept
    {
        // A smoother that rests in every lane rests for the whole run: no ramp starts during one.
        const auto cutoffMoves = cutoffRamp.anyRamping(), resonanceMoves = resonanceRamp.anyRamping(), gainMoves = gainRamp.anyRamping();

        for (int frame = 0; frame < length; ++frame)
        {
            int glidingFilters = 0;

            for (int v = 0; v < filterVectors; ++v)
            {
                const auto cutoffRamping = cutoffMoves ? cutoffRamp.next (v) : LaneMask {};
                const auto resonanceRamping = resonanceMoves ? resonanceRamp.next (v) : LaneMask {};
                const auto gliding = cutoffRamping | resonanceRamping | (gainMoves ? gainRamp.next (v) : LaneMask {});
                const auto glidingCutoff = cutoffRamping ? cutoffRamp.current[v] : cutoffRamp.target[v];

                if (any (resonanceRamping))
                    followResonance (v);

                cutoff[v] = gliding ? glidingCutoff : cutoff[v];
                q[v] = gliding ? resonanceQ[v] : q[v];
                gain[v] = gliding ? gainRamp.current[v] : gain[v];

                frames.tangentArgument[frame][v] = tangentArgument (v);
                frames.twoR[frame][v] = resonanceTwoR[v];
                frames.gliding[frame][v] = gliding;
                glidingFilters |= laneBits (gliding) << (v * lanesPerVector);
            }

            frames.glidingFilters[frame] = glidingFilters;
            everGlided |= glidingFilters;
        }
    }

    // The tangent's argument of the cutoff in vector v.
    Lanes tangentArgument (int v) const noexcept
    {
        const auto w = viaDouble (2.0f * cutoff[v], [] (__m128d doubleCutoff)
                                  { return doubleCutoff * pi; });
        return w * period[v] * 0.5f;
    }

    // q and 2R of the resonances, kept while they rest: the divisions are the
    // dearest steps of a frame and most glides leave the resonance alone.
    // Lanes without a filter keep a 2R of 0.
    void followResonance (int v) noexcept
    {
        resonanceQ[v] = viaDouble (resonanceRamp.current[v], [] (__m128d resonance)
                                   { return 1.0 / ((1.0 - resonance) * 2.0); });
        const auto R = 1.0f / (resonanceQ[v] + resonanceQ[v]);
        resonanceTwoR[v] = hasFilter[v] ? 2.0f * R : Lanes {};
    }

    static void takeTangents (int length, GlideFrames& frames) noexcept
    {
        for (int frame = 0; frame < length; ++frame)
        {
            for (int filterIndex = 0; filterIndex < maxFiltersTogether; ++filterIndex)
            {
                const auto gliding = (frames.glidingFilters[frame] & (1 << filterIndex)) != 0;
                setLaneOf (frames.tangent[frame], filterIndex, gliding ? std::tan (laneOf (frames.tangentArgument[frame], filterIndex)) : 0.0f);
            }
        }
    }

    void setLanes (int length, const GlideFrames& frames, LaneCoefficients* perFrame) noexcept
    {
        for (int frame = 0; frame < length; ++frame)
        {
            for (int v = 0; v < filterVectors; ++v)
                setCoefficients (v, frames.tangent[frame][v], frames.twoR[frame][v], frames.gliding[frame][v]);

            spreadOverChannels (perFrame[frame].g, g);
            spreadOverChannels (perFrame[frame].feedback, feedback);
            spreadOverChannels (perFrame[frame].divisor, divisor);
        }
    }

    // The coefficients of vector v from its tangents, in the gliding lanes.
    void setCoefficients (int v, Lanes tangent, Lanes twoR, LaneMask gliding) noexcept
    {
        const auto c = coefficientsOf (tangent, twoOverPeriod[v], period[v], twoR);
        g[v] = gliding ? c.g : g[v];
        feedback[v] = gliding ? c.feedback : feedback[v];
        divisor[v] = gliding ? c.divisor : divisor[v];
    }

    struct Coefficients
    {
        Lanes g, feedback, divisor;
    };

    // A glide step's coefficients from its tangent, as updateCoefficients and
    // Recursion work them out for one filter.
    static Coefficients coefficientsOf (Lanes tangent, Lanes twoOverPeriod, Lanes period, Lanes twoR) noexcept
    {
        const auto glidingG = tangent * twoOverPeriod * period * 0.5f;
        return { glidingG, twoR + glidingG, twoR * glidingG + 1.0f + glidingG * glidingG };
    }

    // Each filter's value into its two channel lanes.
    static void spreadOverChannels (Lanes* channelLanes, const Lanes* filterLanes) noexcept
    {
        for (int v = 0; v < laneVectors; ++v)
        {
            const auto half = filterLanes[v / 2];
            channelLanes[v] = v % 2 == 0 ? (Lanes) _mm_unpacklo_ps (half, half) : (Lanes) _mm_unpackhi_ps (half, half);
        }
    }

    const int numFilters, allFilters;
    SmootherLanes cutoffRamp, resonanceRamp, gainRamp;
    Lanes cutoff[filterVectors] {}, q[filterVectors] {}, gain[filterVectors] {};
    Lanes period[filterVectors] {}, twoOverPeriod[filterVectors] {};
    Lanes channelPeriod[laneVectors], channelTwoOverPeriod[laneVectors];
    Lanes resonanceQ[filterVectors], resonanceTwoR[filterVectors];

    // The last frame's coefficients; lanes without a filter filter nothing.
    Lanes g[filterVectors] {}, feedback[filterVectors] {}, divisor[filterVectors];
    LaneMask hasFilter[filterVectors] {};
    int everGlided = 0;
};

LaneCoefficients steadyCoefficients (StateVariableFilter* const* filters, int count) noexcept
{
    LaneCoefficients steady;

    for (int filterIndex = 0; filterIndex < count; ++filterIndex)
        steady.set (filterIndex, *filters[filterIndex]);

    steady.setUnused (2 * count);
    return steady;
}

// Filters frames [0, numFrames) of a stretch into out, gliding where any filter glides.
void filterStretch (StateVariableFilter* const* filters, int count, const float* left, const float* right, int numFrames, LaneStates& states, BandOutputs& out) noexcept
{
    int i = 0;

    if (std::any_of (filters, filters + count, [] (const StateVariableFilter* filter)
                     { return filter->isGliding(); }))
    {
        // Each filter's glide steps only touch its own coefficients, so a run of
        // frames can be stepped first and filtered after.
        FilterGlides glides (filters, count);

        while (i < numFrames && glides.anyGliding())
            i += glides.filter (left + i, right + i, numFrames - i, states, out.frames + i);

        glides.store (filters, count);
    }

    if (i < numFrames)
        states.run (steadyCoefficients (filters, count), left + i, right + i, numFrames - i, out, i);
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
        copyOut (out, count, length, outLeft, outRight, start, outputGain);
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
