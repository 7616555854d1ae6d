/*
 * Both handlers test onClick at each event, so it can be set late; it runs on press, not release.
 */
#include "editor/components/WendleLabel.h"

void WendleLabel::mouseEnter (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void WendleLabel::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}
