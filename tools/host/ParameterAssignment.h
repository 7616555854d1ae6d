#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One --set or --set-normalised argument: NAME=VALUE.

    The name matches a parameter's name ignoring case, the first in host order
    winning, or is "#" and a parameter's index. VALUE is the parameter's own
    text, as a host shows it ("3", "50%", "1.5k", "1/8T"), or with
    `normalised` a number from 0 to 1.
*/
struct ParameterAssignment
{
    juce::String text;
    bool normalised = false;
};

/** Applies the assignment to the plug-in's parameters. Returns why it was
    refused (unknown name, a text the parameter does not read, a value outside
    its range), or an empty string once the value is set. */
juce::String applyAssignment (juce::AudioProcessor& plugin, const ParameterAssignment& assignment);

/** A parameter's lowest and highest value as texts ("0%", "100%"). */
juce::String describeRange (juce::AudioProcessorParameter& parameter);
