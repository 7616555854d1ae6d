#include "editor/controls/KnobBalloons.h"

namespace wendle::knobBalloon
{
namespace
{
    constexpr float cornerRadius = 7.0f;
    constexpr float outlineThickness = 1.0f;
    constexpr int gapBelowOffset = 5;
} // namespace

void fadeIn (juce::Component& balloon, juce::ComponentAnimator& animator, float opacity)
{
    // Reopened while fading out: only the snapshot fades, the balloon itself
    // is hidden at the alpha it had, so a fade-in from 0 would never start.
    // The fade ends here and the balloon shows at once, ready for the focus.
    if (animator.isAnimating (&balloon) && ! balloon.isVisible())
    {
        animator.cancelAnimation (&balloon, false);
        balloon.setAlpha (opacity);
        balloon.setVisible (true);
        return;
    }

    if (balloon.getAlpha() != 0.0f)
        return;

    balloon.setVisible (true);
    animator.animateComponent (&balloon, balloon.getBounds(), opacity, fadeMilliseconds, false, 1.0, 1.0);
}

void fadeOut (juce::Component& balloon, juce::ComponentAnimator& animator)
{
    if (balloon.getAlpha() <= 0.0f)
        return;

    if (balloon.isShowing())
    {
        animator.animateComponent (&balloon, balloon.getBounds(), 0.0f, fadeMilliseconds, true, 1.0, 1.0);
    }
    else if (balloon.isVisible())
    {
        // Off screen there is nothing to fade, and an alpha left above 0
        // would keep every later fade-in from showing the balloon.
        animator.cancelAnimation (&balloon, false);
        balloon.setAlpha (0.0f);
    }

    // During a running fade-out the balloon is already hidden with its alpha above 0, so a second
    // call comes straight here and leaves the snapshot's fade alone.
    balloon.setVisible (false);
}

void paintBox (juce::Graphics& g, juce::Rectangle<int> balloonBounds, const juce::Component& owner)
{
    const auto box = balloonBounds.withZeroOrigin().reduced (1).toFloat();

    g.setColour (owner.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (box, cornerRadius);
    g.setColour (owner.findColour (juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle (box, cornerRadius, outlineThickness);
}

int getTop (const juce::Component& owner, float offsetY)
{
    // The cast drops the offset's fraction: a bottom of 100 and an offset of -40.5 give 100 - 40 +
    // 5 = 65.
    return owner.getBottom() + (int) offsetY + gapBelowOffset;
}
} // namespace wendle::knobBalloon
