#pragma once

#include <juce_core/juce_core.h>

/** Gives a file new content without ever losing the old: the content is
    written to a hidden file beside it, read back and compared in full,
    passed to accept, and only then renamed over the file in one step. On any
    failure the file is as it was and the hidden file is removed. Missing
    parent folders are created. */
bool replaceFileContent (const juce::File& file,
                         const juce::MemoryBlock& content,
                         const std::function<bool (const juce::File& written)>& accept);
