/*
 * Turns collected paths into SVG text. toText writes the root element and one path element per
 * stored path, in the order added; pathData translates each path's segments into absolute SVG
 * commands, and number keeps the coordinates short.
 */
#include "tools/artwork/SvgDocument.h"

namespace art
{
namespace
{
    // Two decimals are far below a pixel at any size the plug-in draws.
    juce::String number (float value)
    {
        auto hundredths = juce::roundToInt (value * 100.0f);

        // Catches tiny negatives too: -0.004 rounds to 0 hundredths and must not come out as "-0".
        if (hundredths == 0)
            return "0";

        auto text = juce::String (std::abs (hundredths) / 100);
        const auto fraction = std::abs (hundredths) % 100;

        // The padding keeps the place of a single digit: 3.05 is 305 hundredths, so fraction 5
        // becomes "05", while 50 is trimmed to "5".
        if (fraction != 0)
            text << "." << juce::String (fraction).paddedLeft ('0', 2).trimCharactersAtEnd ("0");

        // The sign is added last because the whole part alone would lose it: -0.5 has whole part
        // 0.
        return hundredths < 0 ? "-" + text : text;
    }

    juce::String point (float x, float y)
    {
        return number (x) + " " + number (y);
    }

    juce::String pathData (const juce::Path& path)
    {
        juce::StringArray commands;

        for (juce::Path::Iterator it (path); it.next();)
        {
            switch (it.elementType)
            {
                case juce::Path::Iterator::startNewSubPath:
                    commands.add ("M" + point (it.x1, it.y1));
                    break;
                case juce::Path::Iterator::lineTo:
                    commands.add ("L" + point (it.x1, it.y1));
                    break;
                case juce::Path::Iterator::quadraticTo:
                    commands.add ("Q" + point (it.x1, it.y1) + " " + point (it.x2, it.y2));
                    break;
                case juce::Path::Iterator::cubicTo:
                    commands.add ("C" + point (it.x1, it.y1) + " " + point (it.x2, it.y2) + " "
                                  + point (it.x3, it.y3));
                    break;
                case juce::Path::Iterator::closePath:
                    commands.add ("Z");
                    break;
            }
        }

        // No separators are needed, since each command letter ends the number before it, as in "M0
        // 0L10 5Z".
        return commands.joinIntoString ("");
    }
} // namespace

SvgDocument::SvgDocument (int viewBoxWidth, int viewBoxHeight) : width (viewBoxWidth), height (viewBoxHeight) {}

void SvgDocument::addPath (const juce::Path& path)
{
    paths.add (path);
}

juce::String SvgDocument::toText() const
{
    const auto w = juce::String (width), h = juce::String (height);
    juce::String text;
    text << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
         << "\" viewBox=\"0 0 " << w << " " << h << "\">\n";

    // Non-zero winding is the SVG default, so only even-odd paths need the attribute.
    for (const auto& path : paths)
        text << "<path fill=\"#000000\"" << (path.isUsingNonZeroWinding() ? "" : " fill-rule=\"evenodd\"")
             << " d=\"" << pathData (path) << "\"/>\n";

    text << "</svg>\n";
    return text;
}
} // namespace art
