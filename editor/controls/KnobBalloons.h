#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the knob's value balloon and type-in balloon have in common: their
// fades, their box and their place above the knob.
namespace wendle::knobBalloon
{
constexpr int fadeMilliseconds = 300;

/** From alpha 0: shows the balloon and fades it to opacity without a proxy.
        During a fade-out the fade ends and the balloon shows at opacity at once;
        a balloon shown at another alpha stays as it is. */
void fadeIn (juce::Component& balloon, juce::ComponentAnimator& animator, float opacity);

/** Above alpha 0: a shown balloon fades out through a snapshot while the
        balloon itself is hidden; one that is not on screen is hidden at once
        at alpha 0, so the next fade-in shows it again. */
void fadeOut (juce::Component& balloon, juce::ComponentAnimator& animator);

/** The rounded box inset by one pixel, in the owner's bubble colours. */
void paintBox (juce::Graphics& g, juce::Rectangle<int> balloonBounds, const juce::Component& owner);

/** The top of a balloon: the owner's bottom, shifted by the offset, plus 5. */
int getTop (const juce::Component& owner, float offsetY);
} // namespace wendle::knobBalloon
