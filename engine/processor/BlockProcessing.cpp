#include "engine/processor/ZerfalSpheresProcessor.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

static_assert (MaxSpheres <= maxFiltersTogether && MaxSpheres <= maxFollowersTogether);

namespace
{

// Once a NaN or infinity has reached a sphere it would ring in its filter and
// feedback loop for ever: start that sphere afresh.
void resetIfNotFinite (StateVariableFilter& filter, TempoDelayLine& line, EnvelopeFollower& follower) noexcept
{
    if (! (std::isfinite (filter.s1[0]) && std::isfinite (filter.s1[1])
           && std::isfinite (filter.s2[0]) && std::isfinite (filter.s2[1])
           && std::isfinite (line.lastOutput[0]) && std::isfinite (line.lastOutput[1])))
    {
        filter.s1[0] = filter.s1[1] = filter.s2[0] = filter.s2[1] = 0.0f;
        line.clear();
    }

    for (auto& level : follower.envelope)
        if (! std::isfinite (level))
            level = 0.0;
}

// A smoothed gain on both channels, its smoother already synced for this
// block. A steady gain is the same product for every sample, so it goes
// through the vector multiply.
void applyGain (LinearSmoother& smoother, float* left, float* right, int numSamples) noexcept
{
    if (smoother.isRamping())
    {
        smoother.applyGain (left, right, numSamples);
        return;
    }

    // Unity changes no sample: the denormals it would flush are read as zero
    // by every later step, which runs with denormals treated as zero.
    if (smoother.getCurrent() == 1.0f)
        return;

    juce::FloatVectorOperations::multiply (left, smoother.getCurrent(), numSamples);
    juce::FloatVectorOperations::multiply (right, smoother.getCurrent(), numSamples);
}

// The spheres' samples summed in sphere order, four samples at a time held in
// a register until the last sphere is in, rather than one pass over the sum per sphere.
void sumInSphereOrder (const float* const* spheres, int count, float* sum, int numSamples) noexcept
{
    int k = 0;

    for (; k + 4 <= numSamples; k += 4)
    {
        auto total = _mm_loadu_ps (spheres[0] + k);

        for (int i = 1; i < count; ++i)
            total = _mm_add_ps (total, _mm_loadu_ps (spheres[i] + k));

        _mm_storeu_ps (sum + k, total);
    }

    for (; k < numSamples; ++k)
    {
        auto total = spheres[0][k];

        for (int i = 1; i < count; ++i)
            total += spheres[i][k];

        sum[k] = total;
    }
}

// x - x is 0 for every finite x and NaN for an infinity or a NaN.
inline bool isFiniteSample (float x) noexcept
{
    return x - x == 0.0f;
}

// The dry sample moved towards the wet one by the mix amount: 0 all dry, 1 all wet.
inline float mixSample (float wet, float dry, float amount) noexcept
{
    return (wet - dry) * amount + dry;
}

// Whatever went wrong upstream, a host gets silence rather than NaN or infinity.
void silenceNonFinite (float* samples, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
        samples[k] = isFiniteSample (samples[k]) ? samples[k] : 0.0f;
}
} // namespace

float softClipCurve (float x) noexcept
{
    const auto a = std::abs (x);
    const auto x2 = x * x;
    const auto numerator = (double) x * (2.45550750702956 + 2.45550750702956 * a + (0.893229853513558 + 0.821226666969744 * a) * x2);
    const auto denominator = 2.44506634652299 + (2.44506634652299 + x2) * std::abs ((double) x + 0.814642734961073 * x * a);
    return (float) (numerator / denominator);
}

void ZerfalSpheresProcessor::prepareSphereBuffers (int newBlockSize)
{
    for (auto* buffer : { &monoScratch, &dry })
        buffer->setSize (2, newBlockSize, false, false, true);

    for (auto& buffer : work)
        buffer.setSize (2, newBlockSize, false, false, true);

    // Writing every page now keeps their first touch off the audio thread.
    // Each buffer is written before it is read, so the zeros are never heard.
    for (auto* buffer : { &monoScratch, &dry })
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::clear (buffer->getWritePointer (channel), newBlockSize);

    for (auto& buffer : work)
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (channel), newBlockSize);
}

void ZerfalSpheresProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    for (auto channel = std::min (ins, 2); channel < outs; ++channel)
        buffer.clear (channel, 0, numSamples);

    // A clear takes the same short time whatever the lines hold.
    if (clearOnNextBlock.exchange (false))
        for (auto& line : delayLines)
            line.clear();

    auto* const hostPlayHead = getPlayHead();
    readTransport (hostPlayHead);
    followHostTempo (hostPlayHead);

    if (parameterUpdateFlag.exchange (0) != 0)
        updateSphereParameters();

    const auto stereo = ins == 2 && outs == 2;
    const auto mono = ins == 1 && (outs == 1 || outs == 2);

    // prepareToPlay sizes the buffers and allocates the rings: a host that
    // sends a block before it, or after one that lacked the memory, gets its
    // input back rather than a write past their end.
    if ((! stereo && ! mono) || ! readyToProcess.load())
    {
        passInputThrough (buffer, ins, outs);
        silenceNonFiniteOutput (buffer, outs);
        publishSphereReadouts();
        return;
    }

    // The work buffers hold blockSize samples: a longer block runs in slices.
    // An empty block still runs once, so a finished bypass fade is noticed.
    int start = 0;

    do
    {
        const auto length = std::min (blockSize, numSamples - start);

        if (stereo)
            processStereoSlice (buffer, start, length);
        else
            processMonoSlice (buffer, start, length, outs);

        start += length;
    } while (start < numSamples);

    silenceNonFiniteOutput (buffer, outs);
    publishSphereReadouts();
}

void ZerfalSpheresProcessor::passInputThrough (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs)
{
    // A mono input reaches both outputs, as it does while the effect is bypassed.
    if (numInputs == 1 && numOutputs == 2 && buffer.getNumSamples() > 0)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void ZerfalSpheresProcessor::silenceNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numOutputs)
{
    for (int channel = 0; channel < std::min (numOutputs, buffer.getNumChannels()); ++channel)
        silenceNonFinite (buffer.getWritePointer (channel), buffer.getNumSamples());
}

void ZerfalSpheresProcessor::readTransport (juce::AudioPlayHead* hostPlayHead)
{
    if (hostPlayHead != nullptr)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        hostPlayHead->getCurrentPosition (positionInfo);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
    else
    {
        positionInfo.isPlaying = false;
    }

    if (! clearStart)
        return;

    // Armed while stopped; the first playing block clears the delay lines.
    if (! positionInfo.isPlaying)
    {
        transportArmed = true;
    }
    else if (transportArmed)
    {
        for (auto& line : delayLines)
            line.clear();

        transportArmed = false;
    }
}

void ZerfalSpheresProcessor::followHostTempo (juce::AudioPlayHead* hostPlayHead)
{
    if (hostPlayHead == nullptr)
        return;

    if (const auto position = hostPlayHead->getPosition())
    {
        if (const auto bpm = position->getBpm())
        {
            // Some hosts report 0, a negative tempo or NaN while stopped or
            // before their transport is set up: the last good tempo stays.
            if (*bpm > 0.0 && std::isfinite (*bpm) && *bpm != delayLines[0].tempo)
            {
                parameterUpdateFlag.exchange (1);
                delayLines[0].tempo = *bpm;
            }
        }
    }
}

void ZerfalSpheresProcessor::processStereoSlice (juce::AudioBuffer<float>& buffer, int start, int length)
{
    if (start == 0 && length == buffer.getNumSamples())
    {
        processSpheres (buffer, length);
        return;
    }

    juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), 2, start, length);
    processSpheres (slice, length);
}

void ZerfalSpheresProcessor::processMonoSlice (juce::AudioBuffer<float>& buffer, int start, int length, int numOutputs)
{
    if (length > 0)
    {
        monoScratch.copyFrom (0, 0, buffer, 0, start, length);
        monoScratch.copyFrom (1, 0, buffer, 0, start, length);
    }

    processSpheres (monoScratch, length);

    if (length > 0)
    {
        buffer.copyFrom (0, start, monoScratch, 0, 0, length);

        if (numOutputs == 2)
            buffer.copyFrom (1, start, monoScratch, 1, 0, length);
    }
}

void ZerfalSpheresProcessor::processSpheres (juce::AudioBuffer<float>& io, int numSamples)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto count = getActiveSphereCount();

    if (bypassCrossfade.fullyBypassed)
    {
        restWhileBypassed (count, numSamples);
        return;
    }

    dry.copyFrom (0, 0, io, 0, 0, numSamples);
    dry.copyFrom (1, 0, io, 1, 0, numSamples);

    auto* const left = io.getWritePointer (0);
    auto* const right = io.getWritePointer (1);

    applyInputGains (left, right, numSamples);
    runFilters (io, count, numSamples);

    if (delayEnable->isOn())
        runDelays (count, numSamples);

    followSphereLevels (count, numSamples);
    sumSpheres (io, count, numSamples);

    if (numSamples > 0)
    {
        clipSum (left, right, numSamples);
        mixWithDry (left, right, numSamples);
    }

    bypassCrossfade.process (io, dry, numSamples);

    for (int i = 0; i < count; ++i)
        resetIfNotFinite (filters[i], delayLines[i], followers[i]);
}

void ZerfalSpheresProcessor::restWhileBypassed (int count, int numSamples)
{
    if (! dry.hasBeenCleared())
        dry.clear();

    // Fed silence, the levels fall to 0 while the effect rests.
    const float* const* silence[MaxSpheres];
    std::fill (silence, silence + count, dry.getArrayOfReadPointers());
    followLevels (silence, count, numSamples);
}

void ZerfalSpheresProcessor::applyInputGains (float* left, float* right, int numSamples)
{
    // Each gain takes the stored value once per block; every sphere then sees the same target.
    send->syncSmoother();
    filterInput->syncSmoother();
    filterOutput->syncSmoother();
    delayOutput->syncSmoother();

    applyGain (send->smoother, left, right, numSamples);
    applyGain (filterInput->valueSmoother, left, right, numSamples);
}

void ZerfalSpheresProcessor::runFilters (const juce::AudioBuffer<float>& io, int count, int numSamples)
{
    // Band-pass filters run side by side, any other mode on its own; the
    // filters are independent, so the order changes no sample.
    StateVariableFilter* bandPassFilters[MaxSpheres];
    float* bandPassLeft[MaxSpheres];
    float* bandPassRight[MaxSpheres];
    int bandPassCount = 0;

    for (int i = 0; i < count; ++i)
    {
        auto& filter = filters[i];

        if (filter.mode == StateVariableFilter::BandPass)
        {
            bandPassFilters[bandPassCount] = &filter;
            bandPassLeft[bandPassCount] = work[i].getWritePointer (0);
            bandPassRight[bandPassCount] = work[i].getWritePointer (1);
            ++bandPassCount;
        }
        else
        {
            work[i].copyFrom (0, 0, io, 0, 0, numSamples);
            work[i].copyFrom (1, 0, io, 1, 0, numSamples);
            filter.process (work[i].getWritePointer (0), work[i].getWritePointer (1), numSamples);
        }
    }

    // A steady "Filter Output" gain is one product per sample, folded into the
    // filters' output pass. Outputs of the filters never hold denormals (they
    // are flushed), so multiplying by a unity gain changes none of them.
    auto& outputGain = filterOutput->valueSmoother;
    const auto gainFolded = bandPassCount == count && ! outputGain.isRamping();

    processBandPassTogether (bandPassFilters,
                             bandPassCount,
                             io.getReadPointer (0),
                             io.getReadPointer (1),
                             bandPassLeft,
                             bandPassRight,
                             numSamples,
                             gainFolded ? outputGain.getCurrent() : 1.0f);

    if (! gainFolded)
        applyFilterOutputGain (count, numSamples);
}

void ZerfalSpheresProcessor::applyFilterOutputGain (int count, int numSamples)
{
    // The one "Filter Output" ramp is stepped sphere after sphere.
    for (int i = 0; i < count; ++i)
        applyGain (filterOutput->valueSmoother, work[i].getWritePointer (0), work[i].getWritePointer (1), numSamples);
}

void ZerfalSpheresProcessor::runDelays (int count, int numSamples)
{
    // Stereo delays: even spheres carry the left input only, odd ones the
    // right. A mono output keeps one channel, so there every sphere carries both.
    if (delayStereo->isOn() && count >= 2 && getTotalNumOutputChannels() == 2)
        for (int j = 0; j < count; ++j)
            work[j].applyGain ((j & 1) == 0 ? 1 : 0, 0, numSamples, 0.0f);

    // A steady "Delay Output" gain is folded into the lines' output pass; a
    // ramp is stepped sphere after sphere.
    auto& outputGain = delayOutput->valueSmoother;
    const auto gainFolded = ! outputGain.isRamping();

    for (int i = 0; i < count; ++i)
    {
        auto* const sphereLeft = work[i].getWritePointer (0);
        auto* const sphereRight = work[i].getWritePointer (1);
        delayLines[i].process (sphereLeft, sphereRight, numSamples, gainFolded ? outputGain.getCurrent() : 1.0f);

        // The lines read from far back in their rings and write where they last
        // wrote a whole ring ago: the next block's samples are fetched from
        // memory while everything else runs.
        delayLines[i].prefetch (numSamples);

        if (! gainFolded)
            applyGain (outputGain, sphereLeft, sphereRight, numSamples);
    }
}

void ZerfalSpheresProcessor::followSphereLevels (int count, int numSamples)
{
    const float* const* sphereOutputs[MaxSpheres];

    for (int i = 0; i < count; ++i)
        sphereOutputs[i] = work[i].getArrayOfReadPointers();

    followLevels (sphereOutputs, count, numSamples);
}

void ZerfalSpheresProcessor::followLevels (const float* const* const* channels, int count, int numSamples)
{
    EnvelopeFollower* activeFollowers[MaxSpheres];

    for (int i = 0; i < count; ++i)
        activeFollowers[i] = &followers[i];

    processFollowersTogether (activeFollowers, channels, count, numSamples);
}

void ZerfalSpheresProcessor::sumSpheres (juce::AudioBuffer<float>& io, int count, int numSamples)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        const float* sphereChannels[MaxSpheres];

        for (int i = 0; i < count; ++i)
            sphereChannels[i] = work[i].getReadPointer (channel);

        sumInSphereOrder (sphereChannels, count, io.getWritePointer (channel), numSamples);
    }
}

void ZerfalSpheresProcessor::clipSum (float* left, float* right, int numSamples) const
{
    if (hardClip)
    {
        // Clipped, a NaN or an infinity would come out as full-scale DC.
        for (auto* channel : { left, right })
            for (int k = 0; k < numSamples; ++k)
                channel[k] = ! isFiniteSample (channel[k]) ? 0.0f : (channel[k] < -1.0f ? -1.0f : std::min (1.0f, channel[k]));
    }
    else if (softClip)
    {
        for (auto* channel : { left, right })
            for (int k = 0; k < numSamples; ++k)
                channel[k] = softClipCurve (channel[k]);
    }
}

void ZerfalSpheresProcessor::mixWithDry (float* left, float* right, int numSamples)
{
    mix->syncSmoother();
    auto& mixSmoother = mix->valueSmoother;
    const auto* const dryLeft = dry.getReadPointer (0);
    const auto* const dryRight = dry.getReadPointer (1);

    // A steady mix is the same sum for every sample, which vectorises.
    if (! mixSmoother.isRamping())
    {
        const auto amount = mixSmoother.getCurrent();

        for (int k = 0; k < numSamples; ++k)
        {
            left[k] = mixSample (left[k], dryLeft[k], amount);
            right[k] = mixSample (right[k], dryRight[k], amount);
        }

        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const auto amount = mixSmoother.next();
        left[k] = mixSample (left[k], dryLeft[k], amount);
        right[k] = mixSample (right[k], dryRight[k], amount);
    }
}
