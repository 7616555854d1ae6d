#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art
{
// A black drawing on a fixed view box, written as SVG text. The plug-in
// recolours black at run time, so every shape is filled plain black.
class SvgDocument
{
public:
    SvgDocument (int viewBoxWidth, int viewBoxHeight);

    // A path set to even-odd filling keeps that rule, so its holes stay holes.
    void addPath (const juce::Path& path);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    const juce::Array<juce::Path>& getPaths() const { return paths; }

    juce::String toText() const;

private:
    int width, height;
    juce::Array<juce::Path> paths;
};
} // namespace art
