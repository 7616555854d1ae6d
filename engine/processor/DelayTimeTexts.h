#pragma once

#include <juce_core/juce_core.h>

/** The texts of "Delay Time": a note division's name while synced, else the
    free time in whole milliseconds below one second ("250ms") and in seconds
    with one decimal from there on ("1.0sec"). Every text reads back as a value
    that shows the same text. */
namespace DelayTimeTexts
{
juce::String toText (float normalised, bool synced);

/** Synced: a division's name, any case (an unknown name gives "1/8"). Free: a
    number with an optional unit, ms (also without one), s or sec, any case; the
    value is the one whose time that is, clamped to 0..1. */
float fromText (const juce::String& text, bool synced);
} // namespace DelayTimeTexts
