#include "engine/dsp/TempoDelayLine.h"

#include <cstring>
#include <emmintrin.h>

TempoDelayLine::TempoDelayLine() noexcept
{
    feedbackSmoother.snapToTarget (0.0f);

    for (int index = 0; index < DelayDivision::count; ++index)
        beats[index] = DelayDivision::beats[index];
}

namespace
{
// Each channel of each cache slot starts this many floats (three cache lines)
// further into a 4 KiB page than the one before, so that twenty channels of ten
// lines spread over the page's cache sets.
constexpr int staggerFloats = 48;
constexpr int floatsPerPage = 1024;

int staggerOf (int cacheSlot, int channel) noexcept
{
    return ((2 * cacheSlot + channel) * staggerFloats) % floatsPerPage;
}
} // namespace

bool TempoDelayLine::allocateRing() noexcept
{
    if (ring != nullptr)
        return true;

    const auto totalFloats = 2 * ringSize + floatsPerPage;
    ring.malloc ((size_t) totalFloats);

    if (ring == nullptr)
        return false;

    // Writing every page now keeps the first touch, and its page faults, off the audio thread.
    juce::FloatVectorOperations::clear (ring.get(), totalFloats);
    channels[0] = ring.get() + staggerOf (cacheSlot, 0);
    channels[1] = ring.get() + ringSize + staggerOf (cacheSlot, 1);
    writtenSinceClear = 0;
    return true;
}

bool TempoDelayLine::prepare (double newSampleRate) noexcept
{
    const auto ready = allocateRing();
    sampleRate = newSampleRate;
    rampSeconds = 0.707f;
    lastOutput[0] = lastOutput[1] = 0.0f;
    delaySmoother.reset (newSampleRate, (double) rampSeconds);
    feedbackSmoother.reset (newSampleRate, (double) rampSeconds);
    return ready;
}

void TempoDelayLine::setDelayTime (double seconds) noexcept
{
    double samples;

    if (sync)
    {
        const auto heldTempo = juce::jlimit (lowestTempo, highestTempo, tempo);
        const auto beatSeconds = (float) (60.0 / heldTempo * beats[division]);
        samples = (double) beatSeconds * sampleRate;
    }
    else
    {
        samples = seconds * sampleRate;
    }

    // Held while still a double: a float cannot take every double. A NaN fails
    // the comparison and becomes 0 too.
    delaySmoother.setTarget ((float) (samples > 0.0 ? std::min (samples, longestTarget) : 0.0));
}

void TempoDelayLine::clear() noexcept
{
    writtenSinceClear = 0;
    lastOutput[0] = lastOutput[1] = 0.0f;
}

void TempoDelayLine::process (float* left, float* right, int numSamples, float outputGain) noexcept
{
    jassert (ring != nullptr);
    int i = 0;

    if (delaySmoother.isRamping() || feedbackSmoother.isRamping())
    {
        const auto furthest = std::min (std::max (delaySmoother.current, delaySmoother.target), longestDelay);
        i = readsOnlyWritten (furthest) ? processGliding<false> (left, right, numSamples, outputGain)
                                        : processGliding<true> (left, right, numSamples, outputGain);
    }

    if (i < numSamples)
    {
        if (readsOnlyWritten (std::min (delaySmoother.current, longestDelay)))
            processSteady<false> (left + i, right + i, numSamples - i, outputGain);
        else
            processSteady<true> (left + i, right + i, numSamples - i, outputGain);
    }
}

void TempoDelayLine::prefetch (int numSamples) const noexcept
{
    if (channels[0] == nullptr || numSamples <= 0)
        return;

    constexpr uint32_t floatsPerCacheLine = 64 / sizeof (float);
    const auto ringMask = (uint32_t) mask;
    const auto delay = (uint32_t) std::min (std::max (delaySmoother.current, 0.0f), longestDelay);

    // Frame k writes writePosition - 1 - k and reads from delay samples above that.
    const auto lowestWrite = writePosition - (uint32_t) numSamples;

    for (const auto start : { lowestWrite, lowestWrite + delay })
    {
        for (uint32_t offset = 0; offset <= (uint32_t) numSamples + floatsPerCacheLine; offset += floatsPerCacheLine)
        {
            const auto index = (start + offset) & ringMask;
            __builtin_prefetch (channels[0] + index);
            __builtin_prefetch (channels[1] + index);
        }
    }
}

namespace
{
// Frames of a gliding line four at a time, each sample the one the
// frame-by-frame loop gives, while only the delay glides and its ramp does
// not land. The four frames' taps all lie above their writes when every delay
// is at least four samples, so the reads can go first and the writes after;
// each tap pair (newer, older) is one load where it does not wrap.
struct GlidingQuads
{
    // One frame to each lane of a vector.
    static constexpr int framesPerGroup = (int) (sizeof (__m128) / sizeof (float));

    float* __restrict ring0;
    float* __restrict ring1;
    uint32_t ringMask;
    float feedback, outputGain, step;

    // Runs groups of four of [0, numFrames) until one has a tap or a write that
    // wraps or a delay under four samples; returns the frames done.
    template <bool clamp>
    int run (float* __restrict left, float* __restrict right, int numFrames, uint32_t& position, float& delay, float& last0, float& last1) const noexcept
    {
        const auto longest = _mm_set1_ps (TempoDelayLine::longestDelay);
        const auto one = _mm_set1_ps (1.0f);
        const auto feedbacks = _mm_set1_ps (feedback);
        const auto gains = _mm_set1_ps (outputGain);
        const auto mask = _mm_set1_epi32 ((int) ringMask);
        const auto shortest = _mm_set1_epi32 (framesPerGroup);
        const auto frameOffsets = _mm_setr_epi32 (1, 2, 3, 4);

        auto current = delay;
        auto p = position;
        auto writes = _mm_sub_epi32 (_mm_set1_epi32 ((int) p), frameOffsets);
        auto previous0 = _mm_set1_ps (last0);
        auto previous1 = _mm_set1_ps (last1);
        int k = 0;

        // Frame k writes p - 1 - k: only the frames before the writes wrap round the ring.
        numFrames = (int) std::min ((uint32_t) numFrames, ((p - 1) & ringMask) + 1);

        for (; k + framesPerGroup <= numFrames; k += framesPerGroup)
        {
            const auto d0 = current + step, d1 = d0 + step, d2 = d1 + step, d3 = d2 + step;
            const auto delays = _mm_min_ps (longest, _mm_setr_ps (d0, d1, d2, d3));
            const auto whole = _mm_cvttps_epi32 (delays);
            const auto newer = _mm_and_si128 (_mm_add_epi32 (writes, whole), mask);
            const auto refused = _mm_or_si128 (_mm_cmplt_epi32 (whole, shortest), _mm_cmpeq_epi32 (newer, mask));

            if (_mm_movemask_epi8 (refused) != 0)
                break;

            const auto lowestWrite = (p - framesPerGroup) & ringMask;

            const auto frac = _mm_sub_ps (delays, _mm_cvtepi32_ps (whole));
            const auto newerWeight = _mm_sub_ps (one, frac);
            const uint32_t taps[] = { (uint32_t) _mm_cvtsi128_si32 (newer),
                                      (uint32_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (newer, 1)),
                                      (uint32_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (newer, 2)),
                                      (uint32_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (newer, 3)) };

            const auto output0 = read (ring0, taps, frac, newerWeight);
            const auto output1 = read (ring1, taps, frac, newerWeight);
            write<clamp> (ring0 + lowestWrite, left + k, output0, previous0, feedbacks, gains);
            write<clamp> (ring1 + lowestWrite, right + k, output1, previous1, feedbacks, gains);

            current = d3;
            p -= framesPerGroup;
            writes = _mm_sub_epi32 (writes, _mm_set1_epi32 (framesPerGroup));
        }

        delay = current;
        position = p;
        last0 = lastLane (previous0);
        last1 = lastLane (previous1);
        return k;
    }

    static __m128 read (const float* channel, const uint32_t* taps, __m128 frac, __m128 newerWeight) noexcept
    {
        // Two frames' tap pairs (newer, older) in one vector: two 8-byte
        // loads, not necessarily 8-byte aligned.
        const auto pairs = [channel] (uint32_t firstTap, uint32_t secondTap)
        {
            double first, second;
            std::memcpy (&first, channel + firstTap, sizeof (first));
            std::memcpy (&second, channel + secondTap, sizeof (second));
            return _mm_castpd_ps (_mm_set_pd (second, first));
        };

        const auto frames01 = pairs (taps[0], taps[1]);
        const auto frames23 = pairs (taps[2], taps[3]);
        const auto newerTaps = _mm_shuffle_ps (frames01, frames23, _MM_SHUFFLE (2, 0, 2, 0));
        const auto olderTaps = _mm_shuffle_ps (frames01, frames23, _MM_SHUFFLE (3, 1, 3, 1));
        return _mm_add_ps (_mm_mul_ps (frac, olderTaps), _mm_mul_ps (newerWeight, newerTaps));
    }

    static float lastLane (__m128 frames) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (frames, frames, _MM_SHUFFLE (3, 3, 3, 3))); }

    // Frame i writes feedback * (frame i - 1's output) + input i, at lowest + 3 - i;
    // previous holds the last four frames' outputs, the last of them in its last lane.
    template <bool clamp>
    static void write (float* lowest, float* io, __m128 output, __m128& previous, __m128 feedbacks, __m128 gains) noexcept
    {
        const auto lastAndFirst = _mm_shuffle_ps (previous, output, _MM_SHUFFLE (1, 0, 3, 3));
        const auto earlier = _mm_shuffle_ps (lastAndFirst, output, _MM_SHUFFLE (2, 1, 2, 0));
        auto written = _mm_add_ps (_mm_mul_ps (feedbacks, earlier), _mm_loadu_ps (io));

        if constexpr (clamp)
            written = _mm_min_ps (_mm_set1_ps (1.0f), _mm_max_ps (_mm_set1_ps (-1.0f), written));

        _mm_storeu_ps (lowest, _mm_shuffle_ps (written, written, _MM_SHUFFLE (0, 1, 2, 3)));
        _mm_storeu_ps (io, _mm_mul_ps (output, gains));
        previous = output;
    }
};
} // namespace

// processSample while a glide runs, with the smoothers and positions in locals;
// returns the number of frames done, which stops where both glides have ended.
template <bool checkWritten>
int TempoDelayLine::processGliding (float* __restrict left, float* __restrict right, int numSamples, float outputGain) noexcept
{
    using TempoDelayLineDetail::readWritten;

    // The ring and the block never overlap.
    float* __restrict const ring0 = channels[0];
    float* __restrict const ring1 = channels[1];
    const auto ringMask = (uint32_t) mask;
    const auto clamp = clampWritten;

    auto feedbackRamp = feedbackSmoother;
    auto delayRamp = delaySmoother;
    auto position = writePosition;
    auto written = writtenSinceClear;
    auto last0 = lastOutput[0];
    auto last1 = lastOutput[1];

    const auto runFrame = [&] (int k, float feedback, float delay) noexcept
    {
        --position;
        const auto writeIndex = position & ringMask;
        auto written0 = feedback * last0 + left[k];
        auto written1 = feedback * last1 + right[k];

        if (clamp)
        {
            written0 = juce::jlimit (-1.0f, 1.0f, written0);
            written1 = juce::jlimit (-1.0f, 1.0f, written1);
        }

        ring0[writeIndex] = written0;
        ring1[writeIndex] = written1;

        delay = std::min (delay, longestDelay);
        const auto whole = (int32_t) delay;
        const auto frac = delay - (float) whole;
        const auto newer = (position + (uint32_t) whole) & ringMask;
        const auto older = (newer + 1) & ringMask;

        if constexpr (checkWritten)
        {
            written = std::min (written + 1, (uint32_t) ringSize);
            last0 = frac * readWritten (ring0, older, position, written, ringMask) + (1.0f - frac) * readWritten (ring0, newer, position, written, ringMask);
            last1 = frac * readWritten (ring1, older, position, written, ringMask) + (1.0f - frac) * readWritten (ring1, newer, position, written, ringMask);
        }
        else
        {
            last0 = frac * ring0[older] + (1.0f - frac) * ring0[newer];
            last1 = frac * ring1[older] + (1.0f - frac) * ring1[newer];
        }

        left[k] = last0 * outputGain;
        right[k] = last1 * outputGain;
    };

    int k = 0;

    // Usually only the delay glides, and its ramp lands far beyond the block:
    // those frames step the delay with one add and skip both ramps' checks.
    // The frame that lands is left to next(), which sets the target exactly.
    if (! feedbackRamp.isRamping())
    {
        const auto feedback = feedbackRamp.current;
        const auto unlanded = std::min (numSamples, delayRamp.countdown - 1);

        const auto runUnlandedFrames = [&] (int end) noexcept
        {
            for (; k < end; ++k)
            {
                delayRamp.current += delayRamp.step;
                runFrame (k, feedback, delayRamp.current);
            }
        };

        if constexpr (! checkWritten)
        {
            constexpr auto group = GlidingQuads::framesPerGroup;
            const GlidingQuads quads { ring0, ring1, ringMask, feedback, outputGain, delayRamp.step };

            // A group the quads refuse runs frame by frame.
            while (k + group <= unlanded)
            {
                k += clamp ? quads.run<true> (left + k, right + k, unlanded - k, position, delayRamp.current, last0, last1)
                           : quads.run<false> (left + k, right + k, unlanded - k, position, delayRamp.current, last0, last1);
                runUnlandedFrames (std::min (k + group, unlanded));
            }
        }

        runUnlandedFrames (unlanded);
        delayRamp.countdown -= k;
    }

    for (; k < numSamples && (delayRamp.isRamping() || feedbackRamp.isRamping()); ++k)
    {
        const auto feedback = feedbackRamp.next();
        runFrame (k, feedback, delayRamp.next());
    }

    feedbackSmoother = feedbackRamp;
    delaySmoother = delayRamp;
    writePosition = position;
    writtenSinceClear = checkWritten ? written : std::min (written + (uint32_t) k, (uint32_t) ringSize);
    lastOutput[0] = last0;
    lastOutput[1] = last1;
    return k;
}

// processSample with the idle smoothers' values and the read offsets taken once.
template <bool checkWritten>
void TempoDelayLine::processSteady (float* __restrict left, float* __restrict right, int numSamples, float outputGain) noexcept
{
    using TempoDelayLineDetail::readWritten;

    float* __restrict const ring0 = channels[0];
    float* __restrict const ring1 = channels[1];
    const auto ringMask = (uint32_t) mask;

    const auto feedback = feedbackSmoother.getCurrent();
    const auto delay = std::min (delaySmoother.getCurrent(), longestDelay);
    const auto whole = (uint32_t) (int32_t) delay;
    const auto frac = delay - (float) (int32_t) delay;
    const auto newerWeight = 1.0f - frac;

    auto position = writePosition;
    auto written = writtenSinceClear;
    auto last0 = lastOutput[0];
    auto last1 = lastOutput[1];

    if constexpr (! checkWritten)
    {
        // A delay of at least a block reads only samples from before the block,
        // so the reads can all go first and the writes after, each a straight
        // run over the ring when neither wraps.
        const auto firstWrite = (position - 1) & ringMask;
        const auto firstNewer = (position - 1 + whole) & ringMask;
        const auto length = (uint32_t) numSamples;

        if (numSamples > 0 && whole >= length && (int32_t) whole >= 0 && whole + length < (uint32_t) ringSize && firstWrite >= length - 1
            && firstNewer >= length - 1 && firstNewer < ringMask)
        {
            const SteadyTaps taps { feedback, frac, newerWeight, outputGain };
            runSteadyBlock (ring0 + firstWrite, ring0 + firstNewer, left, numSamples, taps, last0);
            runSteadyBlock (ring1 + firstWrite, ring1 + firstNewer, right, numSamples, taps, last1);

            writePosition = position - length;
            writtenSinceClear = std::min (written + length, (uint32_t) ringSize);
            lastOutput[0] = last0;
            lastOutput[1] = last1;
            return;
        }
    }

    for (int k = 0; k < numSamples; ++k)
    {
        --position;
        const auto writeIndex = position & ringMask;
        ring0[writeIndex] = feedback * last0 + left[k];
        ring1[writeIndex] = feedback * last1 + right[k];

        if (clampWritten)
        {
            ring0[writeIndex] = juce::jlimit (-1.0f, 1.0f, ring0[writeIndex]);
            ring1[writeIndex] = juce::jlimit (-1.0f, 1.0f, ring1[writeIndex]);
        }

        const auto newer = (position + whole) & ringMask;
        const auto older = (newer + 1) & ringMask;

        if constexpr (checkWritten)
        {
            written = std::min (written + 1, (uint32_t) ringSize);
            last0 = frac * readWritten (ring0, older, position, written, ringMask) + newerWeight * readWritten (ring0, newer, position, written, ringMask);
            last1 = frac * readWritten (ring1, older, position, written, ringMask) + newerWeight * readWritten (ring1, newer, position, written, ringMask);
        }
        else
        {
            last0 = frac * ring0[older] + newerWeight * ring0[newer];
            last1 = frac * ring1[older] + newerWeight * ring1[newer];
        }

        left[k] = last0 * outputGain;
        right[k] = last1 * outputGain;
    }

    writePosition = position;
    writtenSinceClear = checkWritten ? written : std::min (written + (uint32_t) numSamples, (uint32_t) ringSize);
    lastOutput[0] = last0;
    lastOutput[1] = last1;
}

// One channel of a steady block whose reads all lie before its writes. The
// ring runs downwards: frame k writes write[-k] and reads newer[-k] and the
// sample one older above it. Every sample is the number the frame-by-frame
// loop gives.
void TempoDelayLine::runSteadyBlock (float* __restrict write, const float* __restrict newer, float* __restrict io, int numSamples, SteadyTaps taps, float& last) noexcept
{
    constexpr int chunk = 64;
    alignas (16) float output[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto length = std::min (chunk, numSamples - start);
        const float* const chunkNewer = newer - start;
        float* const chunkWrite = write - start;
        float* const chunkIo = io + start;

        for (int k = 0; k < length; ++k)
            output[k] = taps.frac * chunkNewer[1 - k] + taps.newerWeight * chunkNewer[-k];

        chunkWrite[0] = taps.feedback * last + chunkIo[0];
        chunkIo[0] = output[0] * taps.outputGain;

        for (int k = 1; k < length; ++k)
        {
            chunkWrite[-k] = taps.feedback * output[k - 1] + chunkIo[k];
            chunkIo[k] = output[k] * taps.outputGain;
        }

        if (clampWritten)
            for (int k = 0; k < length; ++k)
                chunkWrite[-k] = juce::jlimit (-1.0f, 1.0f, chunkWrite[-k]);

        last = output[length - 1];
    }
}
