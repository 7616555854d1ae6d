#pragma once

#include "engine/dsp/LinearSmoother.h"

#include <cstdint>

/** Stereo topology-preserving state-variable filter with gliding cutoff and
    resonance. Coefficients are recomputed per frame only while a glide runs. */
class StateVariableFilter
{
public:
    enum Mode : int32_t
    {
        LowPass = 0,
        BandPass = 1,
        HighPass = 2,
        UnitBandPass = 3,
        Bell = 4,
        Notch = 5,
        AllPass = 6,
        Peak = 7
    };

    StateVariableFilter() noexcept;

    /** Adopts a sample rate; the same rate again changes nothing. */
    void prepare (double newSampleRate) noexcept;

    void setCutoff (float hz) noexcept;
    void setResonance (float resonance) noexcept;

    /** Filters both channels in place. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** Filters one sample in place; channel 0 first runs the glide step of the frame. */
    void processSample (float& x, int channel) noexcept;

    void updateCoefficients() noexcept;

    /** True while a glide runs: then every frame recomputes the coefficients. */
    bool isGliding() const noexcept
    {
        return cutoffSmoother.isRamping() || resonanceSmoother.isRamping() || gainSmoother.isRamping();
    }

    int32_t mode = LowPass;
    float cutoff = 1000.0f;
    float q = 1.0f;
    float gain = 0.01f;
    double sampleRate = 44100.0;
    float g = 1.0f;
    float R = 1.0f;
    float gainCoefficient = 0.0f;
    float s1[2] = { 0.0f, 0.0f };
    float s2[2] = { 0.0f, 0.0f };
    LinearSmoother cutoffSmoother;
    LinearSmoother resonanceSmoother;
    LinearSmoother gainSmoother;
    float cutoffLimit = 22000.0f;
    float rampSeconds = 0.01f;

private:
    friend void processBandPassTogether (StateVariableFilter* const*, int, const float*, const float*, float* const*, float* const*, int, float) noexcept;

    void glideStep() noexcept;
    float filter (float x, int channel) noexcept;
    void processSteady (float* left, float* right, int numSamples) noexcept;
};

/** The most filters processBandPassTogether takes in one call. */
constexpr int maxFiltersTogether = 10;

/** Band-passes one stereo input through several filters at once, each into
    its own outputs: the samples and glides are exactly those of each filter's
    own process. A single filter's recursion is one long chain of dependent
    steps; several independent chains side by side keep the processor busy.
    Every output is multiplied by outputGain, which saves a pass over them
    when a steady gain follows the filters. Every filter must be in BandPass mode. */
void processBandPassTogether (StateVariableFilter* const* filters,
                              int count,
                              const float* left,
                              const float* right,
                              float* const* outLeft,
                              float* const* outRight,
                              int numSamples,
                              float outputGain = 1.0f) noexcept;
