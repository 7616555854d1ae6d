#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The host's built-in example: clicks, noise bursts and a chord, in stereo. */
juce::AudioBuffer<float> makeExampleSignal (double sampleRate, double seconds);
