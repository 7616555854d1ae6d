#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's pictograms as paths. The vector icons are drawn on the view
// box they ship with; the button symbols on a 100 x 100 box that the button
// art scales to its own size.
namespace art::shapes
{
constexpr float symbolBox = 100.0f;

// Vector icons, each in its view box (width x height in the comment).
juce::Path cornerResizer(); // 512 x 512
// The padlock's pieces, for the coloured lock indicator; the menu icons
// join them into one path with the keyhole cut out.
struct PadlockParts
{
    juce::Path body, keyhole, shackle;
    juce::Path combined() const;
};

PadlockParts padlockParts (bool open); // 448 x 512
juce::Path padlockClosed(); // 448 x 512
juce::Path padlockOpen(); // 448 x 512
juce::Array<juce::Path> gears(); // 640 x 512
juce::Array<juce::Path> logo(); // 1500 x 1500
juce::Path chatBubble(); // 640 x 512
juce::Path camera(); // 448 x 512
juce::Path cloud(); // 512 x 512
juce::Path people(); // 512 x 512
juce::Path playScreen(); // 576 x 512
juce::Path download(); // 512 x 512
juce::Path face(); // 496 x 512
juce::Path newspaper(); // 576 x 512

// Button symbols on the 100 x 100 box.
juce::Path arrowUp();
juce::Path arrowDown();
juce::Path floppy();
juce::Path bin();
juce::Path die();
juce::Path bell();
juce::Path cog();
juce::Path power();
juce::Path notes();
juce::Path monoRing();
juce::Path stereoRings();
juce::Path sendArrow();
} // namespace art::shapes
