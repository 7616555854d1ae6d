// zerfal-contact-sheet: one PNG showing every embedded image and icon as the
// plug-in ships them, for reviewing the artwork: the window put together at
// twice its size, knobs at several steps, both pictures of every button and
// every vector icon in the colours the plug-in gives it.

#include "editor/design/Palette.h"
#include "editor/design/PanelLayout.h"

#include "ZerfalResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
namespace layout = design::layout;
namespace palette = design::palette;

// The colours that come from the palette follow the plug-in's own values; sheetColour and
// noteColour belong to the sheet alone and have no counterpart in the window.
const juce::Colour sheetColour { 0xff1b1b1c };
const juce::Colour noteColour { 0xff8a8a8a };
const juce::Colour textColour { palette::lightGrey };
// Holds the same palette entry as textColour but serves as a ground: drawIcons fills its menu
// strip with it and draws menuTextColour on top, so those two need contrast.
const juce::Colour menuColour { palette::lightGrey };
const juce::Colour menuTextColour { palette::darkText };
const juce::Colour headerBarColour { palette::headerBar };
const juce::Colour headerTextColour { palette::headerText };

// Names that resource() could not find, gathered while the whole sheet is drawn. main prints them
// at the end and turns a non-empty list into exit code 1.
juce::StringArray missing;

// The single gate to the embedded data for image(), icon() and typeface(). It returns null for an
// unknown name after noting it, so one run reports every absent resource instead of stopping at
// the first.
const char* resource (const char* name, int& size)
{
    const auto* data = ZerfalResources::getNamedResource (name, size);

    // The same strip or padlock is asked for by several sections, so a plain add would list one
    // absent name several times.
    if (data == nullptr)
        missing.addIfNotAlreadyThere (name);

    return data;
}

// Decodes the data again on each call, which is why callers keep the result when they draw it more
// than once. An absent name gives an invalid image, which JUCE draws as nothing.
juce::Image image (const char* name)
{
    int size = 0;
    const auto* data = resource (name, size);
    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Parses a fresh drawable for each call, so recolouring one leaves other uses of the same icon
// untouched. The result is null if the name is unknown or the data can't be parsed; callers must
// test it.
std::unique_ptr<juce::Drawable> icon (const char* name, juce::Colour colour)
{
    int size = 0;
    const auto* data = resource (name, size);

    if (data == nullptr)
        return {};

    auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);

    // Swaps exact black only, so an icon takes the requested colour just where its source is drawn
    // in black.
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);

    return drawable;
}

juce::Typeface::Ptr typeface (const char* name)
{
    int size = 0;
    const auto* data = resource (name, size);
    return data == nullptr ? nullptr : juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// Both typefaces are looked up once, when the object is built, and then shared by all sections.
// The lookup goes through resource(), so an absent font also ends up in the missing list.
struct Fonts
{
    juce::Typeface::Ptr regular = typeface ("OpenSansRegular_ttf");
    juce::Typeface::Ptr bold = typeface ("OpenSansBold_ttf");

    juce::Font plain (float height) const { return juce::Font (regular).withHeight (height); }
    juce::Font strong (float height) const { return juce::Font (bold).withHeight (height); }
};

// A strip is a column of square frames, so its width is also the frame height. In a strip 100
// wide, frame 5 covers rows 500 to 599. The caller must keep the frame number within the strip.
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frame, juce::Rectangle<float> area)
{
    const auto size = strip.getWidth();
    // Images are drawn with the opacity of the current fill, so a translucent colour set earlier,
    // such as the column outline, would otherwise fade the knob.
    g.setOpacity (1.0f);
    g.drawImage (strip.getClippedImage ({ 0, frame * size, size, size }), area);
}

// The icon is scaled to fit the area with its proportions kept, so one that is not square leaves a
// margin on two sides. A null drawable draws nothing.
void drawIcon (juce::Graphics& g, const char* name, juce::Colour colour, juce::Rectangle<float> area)
{
    if (auto drawable = icon (name, colour))
        drawable->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

// Long text may take two lines and be squeezed to 0.8 of its width before it is cut. The note's
// colour and font stay set afterwards, so callers choose their own before drawing more text.
void drawNote (juce::Graphics& g, const Fonts& fonts, const juce::String& text, juce::Rectangle<float> area)
{
    g.setColour (noteColour);
    g.setFont (fonts.plain (13.0f));
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centredLeft, 2, 0.8f);
}

// The text box is 28 high and the sections move down by 36 after it, which leaves 8 pixels before
// their content.
void drawTitle (juce::Graphics& g, const Fonts& fonts, const juce::String& text, float x, float y)
{
    g.setColour (textColour);
    g.setFont (fonts.strong (20.0f));
    g.drawText (text, juce::Rectangle<float> (x, y, 1200.0f, 28.0f), juce::Justification::centredLeft, false);
}

//==============================================================================
// The window as the editor puts it together, with the components that draw
// themselves imitated closely enough to judge the images among them.
void drawTopBox (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto b = bounds.toFloat();
    g.setColour (juce::Colour (palette::frameFill));
    // The fill ends 2 units above the bottom of the bounds and the outer outline 1 unit above. The
    // inner outline, drawn last, covers the outer one at the top and sides, so the translucent
    // line shows only along the lower edge.
    g.fillRoundedRectangle (b.getX() + 1.0f, b.getY() + 1.0f, b.getWidth() - 2.0f, b.getHeight() - 3.0f, 3.0f);
    g.setColour (juce::Colour (palette::frameOuterOutline).withAlpha (palette::frameOuterOutlineAlpha));
    g.drawRoundedRectangle (b.getX() + 1.0f, b.getY() + 1.0f, b.getWidth() - 2.0f, b.getHeight() - 2.0f, 3.0f, 1.0f);
    g.setColour (juce::Colour (palette::frameInnerOutline));
    g.drawRoundedRectangle (b.getX() + 1.0f, b.getY() + 1.0f, b.getWidth() - 2.0f, b.getHeight() - 3.0f, 3.0f, 1.0f);
}

// Chooses the picture by suffix, so "bypass" with down set becomes "bypass_on_png". The pictures
// hold two pixels per window unit: halving their size here and the doubling in drawWindow cancel
// out, and each image pixel lands on one sheet pixel.
void drawButton (juce::Graphics& g, const char* base, juce::Point<int> at, bool down)
{
    // The pointer from toRawUTF8 belongs to a temporary string that lives until the end of this
    // statement. image() is done with it by then, so the pointer must not be stored.
    const auto picture = image ((juce::String (base) + (down ? "_on_png" : "_off_png")).toRawUTF8());

    g.setOpacity (1.0f);

    if (picture.isValid())
        g.drawImage (picture, juce::Rectangle<int> (at.x, at.y, picture.getWidth() / 2, picture.getHeight() / 2).toFloat());
}

// Draws an L from the upper right corner down and then left, ending in a dot. The dot is 4 wide
// and starts 1 unit in, so its centre lies 3 units from the left and 3 above the bottom, on the
// line, and it hides the square end at 2 units.
void drawLink (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto b = bounds.toFloat();
    juce::Path path;
    path.startNewSubPath (b.getRight() - 2.0f, b.getY() + 2.0f);
    path.lineTo (b.getRight() - 2.0f, b.getBottom() - 3.0f);
    path.lineTo (b.getX() + 2.0f, b.getBottom() - 3.0f);
    g.setColour (textColour);
    g.strokePath (path, juce::PathStrokeType (1.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.fillEllipse (b.getX() + 1.0f, b.getBottom() - 5.0f, 4.0f, 4.0f);
}

// A minimum scale of 1.0 forbids further squeezing, so the horizontal scale set in the font is
// what shows, and text that is too long is cut.
void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> bounds, juce::Font font, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, bounds, juce::Justification::centred, 1, 1.0f);
}

// count must be at least 1, because the strip's 332 units are divided by it. With 6 balls each
// slot is 55 units wide and the centres fall at 102.5, 157.5 and so on to 377.5.
void drawSpheres (juce::Graphics& g, int count)
{
    const auto width = 332 / count;
    // The gradient spans x from 74 to 406, the same 332 units the slots divide. It is used twice:
    // as the faint fill of the strip and as the source of each ball's colour.
    juce::ColourGradient strip (juce::Colour::fromHSV (0.55f, 0.6f, 1.0f, 1.0f), 74.0f, 0.0f, juce::Colour::fromHSV (0.95f, 0.6f, 1.0f, 1.0f), 406.0f, 0.0f, false);
    g.setGradientFill (strip);
    // Must follow setGradientFill, since choosing a new fill replaces the opacity as well.
    g.setOpacity (0.25f);
    g.fillRect (layout::sphereStrip);
    g.setOpacity (1.0f);

    for (int i = 0; i < count; ++i)
    {
        // A sine in place of random numbers gives varied sizes that are the same on every run.
        // Levels stay between 0.35 and 0.95; for i = 0 and 6 balls the level is about 0.58 and the
        // diameter about 22.
        const auto level = 0.35f + 0.6f * std::abs (std::sin ((float) i * 1.3f + 0.4f));
        const auto diameter = juce::jmin ((float) width, 48.0f) * 0.8f * level;
        // jmax keeps the divisor at 1 for a single ball. Six balls sample the gradient at 0, 0.2,
        // 0.4 and so on to 1.
        const auto colour = strip.getColourAtPosition ((double) i / (double) juce::jmax (1, count - 1));
        const auto centre = juce::Point<float> (75.0f + ((float) i + 0.5f) * (float) width, 104.0f);
        const auto ball = juce::Rectangle<float> (diameter, diameter).withCentre (centre);
        g.setColour (colour.withAlpha (0.75f));
        g.fillEllipse (ball.expanded (2.0f));
        g.setColour (colour);
        g.fillEllipse (ball);
    }
}

// Paints in the plug-in's own window units, back to front. The order of the calls is the layering,
// so some controls are painted a second time after a frame or bar has covered them.
void drawWindow (juce::Graphics& g, const Fonts& fonts, juce::Point<int> origin)
{
    // Brings back the origin, scale and clip on return, so main goes on in plain sheet pixels.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (origin);
    // The scale comes after the origin so that the origin counts in sheet pixels. The other way
    // round, (40, 56) would be doubled to (80, 112).
    g.addTransform (juce::AffineTransform::scale (2.0f));
    // Given in window units, since the scale is already active; it keeps the window from painting
    // over its neighbours on the sheet.
    g.reduceClipRegion (0, 0, layout::windowWidth, layout::windowHeight);

    g.drawImage (image ("background_png"), juce::Rectangle<int> (layout::windowWidth, layout::windowHeight).toFloat());

    // Top bar.
    drawIcon (g, "Logo_svg", textColour, layout::logo.toFloat());
    g.setColour (textColour);
    g.setFont (fonts.strong (27.0f).withExtraKerningFactor (0.01f));
    g.drawText ("SPHERES", layout::productName, juce::Justification::left, false);
    drawTopBox (g, layout::presetFrame);
    drawTopBox (g, layout::buttonFrame);
    g.setFont (fonts.plain (14.0f));
    g.drawText ("Init", juce::Rectangle<int> (168, 10, 110, 25), juce::Justification::centredLeft, false);
    drawButton (g, "prev_preset", layout::prevPreset, false);
    drawButton (g, "next_preset", layout::nextPreset, true);
    drawButton (g, "save_preset", layout::savePreset, false);
    drawButton (g, "delete_preset", layout::deletePreset, false);
    drawButton (g, "randomizer", layout::randomizer, true);
    drawButton (g, "notifications", layout::notifications, false);
    drawButton (g, "options", layout::options, false);
    drawButton (g, "bypass", layout::bypass, true);

    // Sphere display.
    const auto backdrop = image ("sphere_backdrop_png");
    g.drawImageWithin (backdrop, layout::sphereBackdrop.getX(), layout::sphereBackdrop.getY(), layout::sphereBackdrop.getWidth(), layout::sphereBackdrop.getHeight(), juce::RectanglePlacement::centred);
    drawSpheres (g, 6);

    // Knobs, at steps that show their arcs, and the switches.
    const juce::Image strips[] = { image ("knob_large_png"), image ("knob_medium_png"), image ("knob_small_png"), image ("knob_spheres_png") };
    // One step per entry of layout::knobs, in that order: the loop below indexes this array with
    // the knob's position, so a knob added to the layout needs a value here too.
    const int frames[] = { 80, 40, 64, 100, 30, 96, 56, 20, 110, 70, 90, 5, 128 };

    for (size_t i = 0; i < std::size (layout::knobs); ++i)
    {
        const auto& knob = layout::knobs[i];
        // knob.size serves directly as an index, so the order of strips has to match the values of
        // that enumeration.
        drawFrame (g, strips[(size_t) knob.size], frames[i], knob.bounds.toFloat());
    }

    drawButton (g, "delay_sync", layout::switches[layout::delaySyncButton].bounds.getPosition(), true);

    // The column's dark frame sits above the background and below its controls.
    const auto column = layout::sphereColumn.toFloat().reduced (6.0f);
    g.setColour (juce::Colour (palette::columnFill).withAlpha (palette::columnFillAlpha));
    g.fillRoundedRectangle (column, 7.0f);
    g.setColour (juce::Colour (palette::columnOutline).withAlpha (palette::columnOutlineAlpha));
    g.drawRoundedRectangle (column, 7.0f, 1.0f);
    // The loop above has already painted these two knobs, but the column fill then went over them.
    // The strip numbers are written out here: 3 is knob_spheres and 0 is knob_large.
    drawFrame (g, strips[3], 5, layout::knobs[layout::spheresKnob].bounds.toFloat());
    drawFrame (g, strips[0], 128, layout::knobs[layout::mixKnob].bounds.toFloat());
    drawButton (g, "send", layout::switches[layout::sendButton].bounds.getPosition(), true);

    for (auto bounds : layout::links)
        drawLink (g, bounds);

    const auto headerFont = fonts.strong (15.0f).withHorizontalScale (1.1f);

    // All bars go down before any label, so the bar of one header can't cover the text of another.
    for (const auto& header : layout::sectionHeaders)
    {
        g.setColour (headerBarColour);
        g.fillRoundedRectangle (header.barBounds.toFloat().reduced (1.0f), 5.0f);
    }

    for (const auto& header : layout::sectionHeaders)
        drawLabel (g, header.text, header.labelBounds, headerFont, headerTextColour);

    // Painted again because the header bars came after the first pass. The same index picks the
    // step and the bounds, so both passes show the same frame.
    for (auto index : { layout::filterInputKnob, layout::filterOutputKnob, layout::delayOutputKnob })
        drawFrame (g, strips[2], frames[index], layout::knobs[index].bounds.toFloat());

    drawButton (g, "delay_enable", layout::switches[layout::delayEnableButton].bounds.getPosition(), true);
    drawButton (g, "delay_stereo", layout::switches[layout::delayStereoButton].bounds.getPosition(), false);

    const auto smallFont = fonts.plain (11.5f).withHorizontalScale (0.97f);
    const auto captionFont = fonts.plain (13.5f).withHorizontalScale (0.95f);

    // Captions go in two passes by style, each with its own font and colour: header text colour
    // for the small labels, light text for the captions further down.
    for (const auto& knob : layout::knobs)
        if (knob.captionStyle == layout::CaptionStyle::smallLabel)
            drawLabel (g, knob.caption, knob.captionBounds, smallFont, headerTextColour);

    for (const auto& knob : layout::knobs)
        if (knob.captionStyle == layout::CaptionStyle::caption)
            drawLabel (g, knob.caption, knob.captionBounds, captionFont, textColour);

    // Send is a switch and not a knob, so neither caption pass reaches it.
    const auto& send = layout::switches[layout::sendButton];
    drawLabel (g, send.caption, send.captionBounds, captionFont, textColour);

    // Two locked controls show their padlocks.
    const auto padlock = image ("lock_indicator_png");

    // The padlock takes 13 by 13 units, 2 units in from the knob's upper left corner, which is 26
    // by 26 pixels on the doubled sheet.
    for (auto index : { layout::cutoffKnob, layout::timeSpreadKnob })
        g.drawImage (padlock, layout::knobs[index].bounds.withSize (13, 13).translated (2, 2).toFloat());
}

//==============================================================================
float drawKnobStrips (juce::Graphics& g, const Fonts& fonts, float x, float y)
{
    drawTitle (g, fonts, "Knob filmstrips (frames shown at their pixel size)", x, y);
    y += 36.0f;

    const std::pair<const char*, const char*> strips[] = {
        { "knob_large_png", "knob_large.png" },
        { "knob_medium_png", "knob_medium.png" },
        { "knob_small_png", "knob_small.png" },
        { "knob_spheres_png", "knob_spheres.png" },
    };

    for (const auto& [name, fileName] : strips)
    {
        const auto strip = image (name);
        const auto size = (float) strip.getWidth();
        // Frames are square, so height over width counts them: 100 by 12900 gives 129. An invalid
        // image has width 0 and must not reach the division; it counts as 0 frames and the loop
        // below doesn't run.
        const auto frames = strip.getWidth() > 0 ? strip.getHeight() / strip.getWidth() : 0;
        drawNote (g, fonts, juce::String (fileName) + ": " + juce::String (strip.getWidth()) + " x " + juce::String (strip.getHeight()) + ", " + juce::String (frames) + " frames", { x, y, 600.0f, 20.0f });
        y += 22.0f;

        // Strips of up to 10 frames are shown whole; longer ones are sampled at nine places.
        const auto shown = frames <= 10 ? frames : 9;
        g.setColour (juce::Colour (0xff323334));
        // Leaves 12 pixels between and beside the frames. Below each frame come a gap of 4 and a
        // caption of 16, and with the 6 above, 8 of the extra 34 remain under the text.
        g.fillRect (x, y, (size + 12.0f) * (float) shown + 12.0f, size + 34.0f);

        for (int i = 0; i < shown; ++i)
        {
            // Spreads the samples evenly and includes both ends: 129 frames give 0, 16, 32 and so
            // on to 128. The divisor is 8 here, as this branch is taken only with nine samples.
            const auto frame = frames <= 10 ? i : i * (frames - 1) / (shown - 1);
            const auto area = juce::Rectangle<float> (x + 12.0f + (float) i * (size + 12.0f), y + 6.0f, size, size);
            drawFrame (g, strip, frame, area);
            g.setColour (noteColour);
            g.setFont (fonts.plain (11.0f));
            g.drawText ("frame " + juce::String (frame), area.withY (area.getBottom() + 4.0f).withHeight (16.0f), juce::Justification::centred, false);
        }

        y += size + 46.0f;
    }

    return y;
}

// Lays the cells out from left to right and wraps to a new row when one doesn't fit. Returns the y
// below the last row, where the next section starts.
float drawButtonPairs (juce::Graphics& g, const Fonts& fonts, float x, float y)
{
    drawTitle (g, fonts, "Button pairs: down (on) | normal (off), at pixel size and at window size", x, y);
    y += 36.0f;

    struct Pair
    {
        // The resource name without its "_on_png" or "_off_png" ending.
        const char* base;
        // The colour the button lies on in the window, so its soft edges are judged against the
        // right background.
        juce::Colour ground;
    };

    const juce::Colour topBox { palette::frameFill }, panel { 0xff323334 }, column { palette::columnFill };
    const Pair pairs[] = {
        { "prev_preset", topBox },
        { "next_preset", topBox },
        { "save_preset", topBox },
        { "delete_preset", topBox },
        { "randomizer", topBox },
        { "notifications", topBox },
        { "options", topBox },
        { "bypass", topBox },
        { "delay_sync", panel },
        { "delay_enable", headerBarColour },
        { "delay_stereo", headerBarColour },
        { "send", column },
    };

    auto cx = x;
    auto rowHeight = 0.0f;

    for (const auto& pair : pairs)
    {
        const auto down = image ((juce::String (pair.base) + "_on_png").toRawUTF8());
        const auto normal = image ((juce::String (pair.base) + "_off_png").toRawUTF8());
        // Taken from the down picture and used for both, so the two pictures of a pair need the
        // same size; the note gives this size too.
        const auto w = (float) down.getWidth(), h = (float) down.getHeight();
        // Room for two pictures at full size, two at half size and the gaps, but at least 200 so
        // the note fits. A width of 50 would need 190 and gets 200; a width of 100 gets 340.
        const auto cellWidth = juce::jmax (2.0f * w + w + 40.0f, 200.0f);

        // 1880 is the sheet's width of 1960 less a margin of 40 on either side.
        if (cx + cellWidth > x + 1880.0f)
        {
            cx = x;
            y += rowHeight;
            rowHeight = 0.0f;
        }

        // The pictures below take their opacity from this colour too, so the ground must be
        // opaque.
        g.setColour (pair.ground);
        g.fillRect (cx, y, 2.0f * w + 30.0f + w + 10.0f, h + 20.0f);
        g.drawImageAt (down, juce::roundToInt (cx + 10.0f), juce::roundToInt (y + 10.0f));
        g.drawImageAt (normal, juce::roundToInt (cx + 20.0f + w), juce::roundToInt (y + 10.0f));
        g.drawImage (down, { cx + 30.0f + 2.0f * w, y + 10.0f, w / 2.0f, h / 2.0f });
        g.drawImage (normal, { cx + 30.0f + 2.5f * w + 4.0f, y + 10.0f, w / 2.0f, h / 2.0f });
        drawNote (g, fonts, juce::String (pair.base) + " " + juce::String ((int) w) + " x " + juce::String ((int) h), { cx, y + h + 22.0f, cellWidth, 18.0f });

        cx += cellWidth + 20.0f;
        // The tallest cell sets the row. Of the 56 added, 20 are the ground's margins, 20 reach
        // the end of the note and 16 separate the rows.
        rowHeight = juce::jmax (rowHeight, h + 56.0f);
    }

    // The last row has not been added to y yet, as that happens only on a wrap.
    return y + rowHeight;
}

float drawIcons (juce::Graphics& g, const Fonts& fonts, float x, float y)
{
    drawTitle (g, fonts, "Vector icons: light on the window, dark in a menu at 20 px, and the lock indicator", x, y);
    y += 36.0f;

    // The sizes in the second column are fixed text and not measured from the icons, so they need
    // changing by hand along with an icon.
    const std::pair<const char*, const char*> icons[] = {
        { "CornerResizer_svg", "CornerResizer 512x512" },
        { "PadlockClosed_svg", "PadlockClosed 448x512" },
        { "PadlockOpen_svg", "PadlockOpen 448x512" },
        { "Gears_svg", "Gears 640x512" },
        { "Logo_svg", "Logo 1500x1500" },
        { "LinkDiscord_svg", "LinkDiscord 640x512" },
        { "LinkInstagram_svg", "LinkInstagram 448x512" },
        { "LinkBluesky_svg", "LinkBluesky 512x512" },
        { "LinkFacebook_svg", "LinkFacebook 512x512" },
        { "LinkYoutube_svg", "LinkYoutube 576x512" },
        { "NotificationDownload_svg", "NotificationDownload 512x512" },
        { "NotificationFace_svg", "NotificationFace 496x512" },
        { "NotificationNews_svg", "NotificationNews 576x512" },
    };

    const auto cell = 140.0f;
    auto cx = x;

    for (const auto& [name, note] : icons)
    {
        // Cells are 156 apart, so twelve fit in a row and the thirteenth icon opens the second
        // one.
        if (cx + cell > x + 1880.0f)
        {
            cx = x;
            y += 200.0f;
        }

        g.setColour (juce::Colour (palette::window));
        g.fillRect (cx, y, cell, 110.0f);
        drawIcon (g, name, textColour, { cx + 20.0f, y + 10.0f, cell - 40.0f, 90.0f });

        g.setColour (menuColour);
        g.fillRect (cx, y + 110.0f, cell, 40.0f);
        drawIcon (g, name, menuTextColour, { cx + 10.0f, y + 120.0f, 20.0f, 20.0f });
        g.setColour (menuTextColour);
        g.setFont (fonts.plain (16.0f));
        g.drawText ("Item", juce::Rectangle<float> (cx + 38.0f, y + 110.0f, 90.0f, 40.0f), juce::Justification::centredLeft, false);

        drawNote (g, fonts, note, { cx, y + 152.0f, cell, 36.0f });
        cx += cell + 16.0f;
    }

    // The padlock takes the next cell without a wrap test. That works with thirteen icons, which
    // leave cx at the second cell of the second row; another number of icons needs a new look at
    // this.
    const auto padlock = image ("lock_indicator_png");
    g.setColour (juce::Colour (0xff323334));
    g.fillRect (cx, y, cell, 150.0f);
    g.drawImageAt (padlock, juce::roundToInt (cx + 10.0f), juce::roundToInt (y + 10.0f));
    g.drawImage (padlock, { cx + 90.0f, y + 30.0f, 13.0f, 13.0f });
    drawNote (g, fonts, "lock_indicator 64x64, and at 13 px", { cx, y + 152.0f, cell, 36.0f });
    return y + 200.0f;
}

float drawDetails (juce::Graphics& g, const Fonts& fonts, float x, float y)
{
    drawTitle (g, fonts, "Details, magnified: pixel edges of frames and the padlock as the window shows it", x, y);
    y += 36.0f;

    juce::Graphics::ScopedSaveState state (g);
    // Low quality keeps enlarged pixels as hard squares instead of blurring them. The saved state
    // brings the former quality back on return.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    struct Detail
    {
        const char* name;
        int frame;
        juce::Colour ground;
        // Sheet pixels per image pixel; the cell's size follows from it.
        float zoom;
    };

    const Detail details[] = {
        { "knob_large_png", 128, juce::Colour (0xff323334), 3.0f },
        { "knob_medium_png", 64, juce::Colour (0xff323334), 4.0f },
        { "knob_small_png", 100, headerBarColour, 8.0f },
        { "knob_spheres_png", 9, juce::Colour (palette::columnFill), 3.0f },
    };

    auto cx = x;

    for (const auto& detail : details)
    {
        const auto strip = image (detail.name);
        const auto size = (float) strip.getWidth() * detail.zoom;
        const auto area = juce::Rectangle<float> (cx, y, size, size);
        g.setColour (detail.ground);
        g.fillRect (area);
        drawFrame (g, strip, detail.frame, area);
        drawNote (g, fonts, juce::String (detail.name) + " frame " + juce::String (detail.frame), { cx, y + size + 4.0f, size, 18.0f });
        cx += size + 24.0f;
    }

    const auto padlock = image ("lock_indicator_png");
    // The padlock is first reduced to 13 by 13 with smooth resampling, and that result is then
    // enlarged 12 times to 156 pixels. Enlarging the source directly would not show the pixels
    // that the reduction produces.
    const auto small = juce::Image (juce::Image::ARGB, 13, 13, true);
    {
        // The inner block ends this context before the small image is read.
        juce::Graphics tiny (small);
        tiny.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        tiny.drawImage (padlock, juce::Rectangle<float> (13.0f, 13.0f));
    }
    const auto area = juce::Rectangle<float> (cx, y, 13.0f * 12.0f, 13.0f * 12.0f);
    g.setColour (juce::Colour (0xff323334));
    g.fillRect (area);
    g.setOpacity (1.0f);
    g.drawImage (small, area);
    drawNote (g, fonts, "lock_indicator at 13 px", { cx, area.getBottom() + 4.0f, area.getWidth(), 18.0f });

    // A fixed height: 396 for a 132 pixel frame at zoom 3, plus 40 for the note. It does not
    // follow the details table, so larger entries need a larger value.
    return y + 132.0f * 3.0f + 40.0f;
}
} // namespace

// Returns 1 for a wrong argument count, a failed write or an absent resource. The last is checked
// after writing, so a sheet with gaps is still there to look at.
int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: zerfal-contact-sheet OUTPUT.png\n";
        return 1;
    }

    // Declared before the fonts and images, so JUCE is running when they are made and is shut down
    // only after they are gone.
    const juce::ScopedJuceInitialiser_GUI juce;
    const Fonts fonts;

    // The height is an upper limit; what the sections leave unused is cut off below.
    juce::Image sheet (juce::Image::RGB, 1960, 3600, true);
    float bottom = 0.0f;

    {
        juce::Graphics g (sheet);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.fillAll (sheetColour);

        drawTitle (g, fonts, "The window, put together at twice its size", 40.0f, 16.0f);
        drawWindow (g, fonts, { 40, 56 });

        drawTitle (g, fonts, "Background alone (960 x 920, shown at half size)", 1040.0f, 16.0f);
        const auto background = image ("background_png");
        g.drawImage (background, { 1040.0f, 56.0f, 480.0f, 460.0f });

        drawTitle (g, fonts, "Sphere backdrop (704 x 132)", 1040.0f, 540.0f);
        g.drawImageAt (image ("sphere_backdrop_png"), 1040, 580);

        // A fixed start under the window picture, so a taller window needs a larger value. From
        // here on each section starts 10 below the y that the one before returned.
        auto y = drawKnobStrips (g, fonts, 40.0f, 1010.0f);
        y = drawButtonPairs (g, fonts, 40.0f, y + 10.0f);
        y = drawIcons (g, fonts, 40.0f, y + 10.0f);
        bottom = drawDetails (g, fonts, 40.0f, y + 10.0f);
    }

    // Keeps 20 pixels under the last section but never asks for more than the sheet has.
    const auto used = sheet.getClippedImage ({ 0, 0, sheet.getWidth(), juce::jmin (sheet.getHeight(), (int) bottom + 20) });
    juce::MemoryOutputStream data;
    // The clipped image only refers to an area of the full sheet; the copy gives the writer an
    // image of just the cropped size.
    juce::PNGImageFormat().writeImageToStream (used.createCopy(), data);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    // JUCE writes a temporary file and then swaps it in, so a failed write leaves an existing
    // sheet as it was.
    if (! file.replaceWithData (data.getData(), data.getDataSize()))
    {
        std::cerr << "zerfal-contact-sheet: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    if (! missing.isEmpty())
    {
        std::cerr << "zerfal-contact-sheet: missing " << missing.joinIntoString (", ") << "\n";
        return 1;
    }

    return 0;
}
