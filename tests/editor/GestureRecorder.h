#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace test
{
/** The host's view of parameter changes and gestures, as "begin i", "set i v", "end i". */
struct GestureRecorder : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        events.add ("set " + juce::String (index) + " " + juce::String (newValue, 2));
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + juce::String (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + juce::String (index));
    }

    /** One parameter's events without its index: "begin", "set 0.52", "end". */
    juce::StringArray eventsOf (int index) const
    {
        juce::StringArray own;

        for (const auto& event : events)
        {
            auto words = juce::StringArray::fromTokens (event, " ", "");

            if (words[1] == juce::String (index))
            {
                words.remove (1);
                own.add (words.joinIntoString (" "));
            }
        }

        return own;
    }

    juce::StringArray events;
};
} // namespace test
