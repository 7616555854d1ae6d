#pragma once

#include <juce_core/juce_core.h>

namespace wendle
{
    /** The news service: a background download of the product's news file. */
    class PluginNotifications
    {
    public:
        void checkForNews() {}
    };
} // namespace wendle
