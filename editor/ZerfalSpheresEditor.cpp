#include "editor/ZerfalSpheresEditor.h"

#include "editor/look/WendleLookAndFeel.h"
#include "editor/window/ZerfalSpheresPluginWindow.h"
#include "engine/processor/ZerfalSpheresProcessor.h"

ZerfalSpheresEditor::ZerfalSpheresEditor (ZerfalSpheresProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      processor (processorToEdit)
{
    setLookAndFeel (processor.lookAndFeel.get());

    setResizable (true, true);
    setResizeLimits ((int) (designWidth * minimumScale),
                     (int) (designHeight * minimumScale),
                     (int) (designWidth * maximumScale),
                     (int) (designHeight * maximumScale));
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    setSize ((int) (processor.windowSize * designWidth), (int) (processor.windowSize * designHeight));
    setOpaque (true);

    window = std::make_unique<ZerfalSpheresPluginWindow> (processor, *this);
    addAndMakeVisible (*window);
    resized();

    // Only the resizer's double clicks count (see mouseDown); the window passes
    // its clicks on as well so that the editor sees every click in one place.
    if (resizableCorner != nullptr)
        resizableCorner->addMouseListener (this, true);

    window->addMouseListener (this, true);
}

ZerfalSpheresEditor::~ZerfalSpheresEditor()
{
    setLookAndFeel (nullptr);

    // A pending save is dropped: the scale stays in the processor's windowSize.
    stopTimer();
}

void ZerfalSpheresEditor::mouseDown (const juce::MouseEvent& event)
{
    if (resizableCorner != nullptr
        && event.eventComponent == resizableCorner.get()
        && event.getNumberOfClicks() >= 2)
        startTimer (resetDelayMilliseconds);
}

void ZerfalSpheresEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillColour));
}

void ZerfalSpheresEditor::resized()
{
    if (window == nullptr)
        return;

    // At the width the held scale gives, the scale stays as it is: opening an
    // editor changes no option, so its delayed save keeps what another
    // instance stored.
    if (getWidth() != (int) (processor.windowSize * designWidth))
    {
        processor.windowSize = juce::jlimit (minimumScale, maximumScale, getWidth() / (double) designWidth);
        processor.markOptionChanged (ZerfalSpheresProcessor::ProductOption::windowSize);
    }

    const auto scale = juce::jlimit (minimumScale, maximumScale, processor.windowSize);

    window->setTransform (juce::AffineTransform::scale ((float) scale));
    window->setTopLeftPosition (0, 0);

    // A running timer keeps its countdown, so a burst of resizes saves once,
    // 1.5 s after its first step.
    if (! isTimerRunning())
        startTimer (saveDelayMilliseconds);
}

void ZerfalSpheresEditor::timerCallback()
{
    if (getTimerInterval() == resetDelayMilliseconds)
    {
        processor.windowSize = 1.0;
        processor.markOptionChanged (ZerfalSpheresProcessor::ProductOption::windowSize);
        setSize (designWidth, designHeight);
        repaint();
        window->repaint();
    }

    processor.saveGlobalSettings();
    stopTimer();
}
