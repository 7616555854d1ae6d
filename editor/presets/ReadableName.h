#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** A name from the file system as text to show: valid UTF-8 stays as it is,
    and every byte that is not part of a valid sequence becomes U+FFFD, so
    the name is never cut or merged with its neighbours. The name itself, for
    opening the file, stays as its bytes. */
juce::String readableText (const std::string& bytes);
