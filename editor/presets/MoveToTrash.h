#pragma once

#include <juce_core/juce_core.h>

/** Moves a file to the system's recycle bin; true when it was moved.

    On Linux this is the home trash of the freedesktop.org trash layout
    ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash) with its info file, so
    file managers can list and restore it. Elsewhere it is juce::File::moveToTrash. */
bool moveFileToTrash (const juce::File& file);
