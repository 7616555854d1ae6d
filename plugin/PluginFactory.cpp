/*
 * Gives the plugin wrapper a new processor, which the wrapper then owns.
 */
#include "engine/processor/ZerfalSpheresProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZerfalSpheresProcessor();
}
