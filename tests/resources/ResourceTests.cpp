// The embedded fonts, images and icons: each one is there, decodes with JUCE
// and has the size, frame layout or view box its users rely on.

#include "ZerfalResources.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A view of one resource's bytes inside the executable; it owns nothing. A null data pointer means
// that no resource has the name.
struct Embedded
{
    const char* data = nullptr;
    int size = 0;
};

// Takes the resource's identifier, such as Logo_svg, with an underscore before the extension. The
// size comes back through the second argument, which getNamedResource fills in.
Embedded find (const std::string& name)
{
    Embedded e;
    e.data = ZerfalResources::getNamedResource (name.c_str(), e.size);
    return e;
}

// Gives an invalid image both for an unknown name and for bytes JUCE cannot decode, so one isValid
// check in a test covers the two cases.
juce::Image decode (const std::string& name)
{
    const auto e = find (name);
    return e.data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (e.data, (size_t) e.size);
}

//==============================================================================
struct Bitmap
{
    std::string name;
    // The height is that of the whole strip, not of one frame: knob_small_png has 129 frames of 40
    // pixels and so is 5160 high. A plain picture has one frame.
    int width, height, frames;
    // True for a picture without an alpha channel; the others must have one and a see-through top
    // left corner.
    bool opaque;
};

// Knob strips hold square frames stacked from top to bottom.
const Bitmap bitmaps[] = {
    { "background_png", 960, 920, 1, true },
    { "send_on_png", 158, 148, 1, false },
    { "send_off_png", 158, 148, 1, false },
    { "knob_large_png", 132, 132 * 129, 129, false },
    { "knob_medium_png", 94, 94 * 129, 129, false },
    { "knob_small_png", 40, 40 * 129, 129, false },
    { "knob_spheres_png", 132, 132 * 10, 10, false },
    { "lock_indicator_png", 64, 64, 1, false },
    { "prev_preset_on_png", 42, 24, 1, false },
    { "prev_preset_off_png", 42, 24, 1, false },
    { "next_preset_on_png", 42, 24, 1, false },
    { "next_preset_off_png", 42, 24, 1, false },
    { "save_preset_on_png", 50, 50, 1, false },
    { "save_preset_off_png", 50, 50, 1, false },
    { "delete_preset_on_png", 50, 50, 1, false },
    { "delete_preset_off_png", 50, 50, 1, false },
    { "randomizer_on_png", 50, 50, 1, false },
    { "randomizer_off_png", 50, 50, 1, false },
    { "notifications_on_png", 40, 40, 1, false },
    { "notifications_off_png", 40, 40, 1, false },
    { "options_on_png", 40, 40, 1, false },
    { "options_off_png", 40, 40, 1, false },
    { "bypass_on_png", 40, 40, 1, false },
    { "bypass_off_png", 40, 40, 1, false },
    { "sphere_backdrop_png", 704, 132, 1, false },
    { "delay_sync_on_png", 40, 40, 1, false },
    { "delay_sync_off_png", 40, 40, 1, false },
    { "delay_enable_on_png", 40, 40, 1, false },
    { "delay_enable_off_png", 40, 40, 1, false },
    { "delay_stereo_on_png", 40, 40, 1, false },
    { "delay_stereo_off_png", 40, 40, 1, false },
};

struct Vector
{
    std::string name;
    // The size of the view box, which the width and height attributes of the file must repeat.
    int width, height;
    // Whether the root element must have exactly one child element. False leaves the number of
    // children unchecked.
    bool singlePath;
};

const Vector vectors[] = {
    { "CornerResizer_svg", 512, 512, true },
    { "PadlockClosed_svg", 448, 512, true },
    { "PadlockOpen_svg", 448, 512, true },
    { "Gears_svg", 640, 512, false },
    { "Logo_svg", 1500, 1500, false },
    { "LinkDiscord_svg", 640, 512, false },
    { "LinkInstagram_svg", 448, 512, false },
    { "LinkBluesky_svg", 512, 512, false },
    { "LinkFacebook_svg", 512, 512, false },
    { "LinkYoutube_svg", 576, 512, false },
    { "NotificationDownload_svg", 512, 512, false },
    { "NotificationFace_svg", 496, 512, false },
    { "NotificationNews_svg", 576, 512, false },
};

struct FontFile
{
    // The style is compared with what the loaded typeface reports and also names the test, so two
    // fonts must not share one.
    std::string name, style;
};

const FontFile fonts[] = {
    { "OpenSansRegular_ttf", "Regular" },
    { "OpenSansBold_ttf", "Bold" },
};

// Test names and failure messages show the resource's name.
void PrintTo (const Bitmap& entry, std::ostream* out) { *out << entry.name; }
// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the same
// namespace as the types they print.
void PrintTo (const Vector& entry, std::ostream* out) { *out << entry.name; }
void PrintTo (const FontFile& entry, std::ostream* out) { *out << entry.name; }

// A template because the three tables hold unrelated types; it needs nothing from an entry but its
// name.
template <typename Table>
std::vector<std::string> namesOf (const Table& table)
{
    std::vector<std::string> names;

    for (const auto& entry : table)
        names.push_back (entry.name);

    return names;
}

// Cuts out a full-width slice and copies it into an image of its own. With a frame height of 40,
// frame 2 covers rows 80 to 119.
juce::Image frameOf (const juce::Image& strip, int frame, int frameHeight)
{
    return strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight }).createCopy();
}

// The share of pixels whose colour or coverage differs by more than the
// threshold in some channel.
double differingShare (const juce::Image& a, const juce::Image& b, int threshold = 40)
{
    // The loops run over the size of the first image and read the second at the same positions, so
    // the second must be at least as large.
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pa.getPixelColour (x, y), cb = pb.getPixelColour (x, y);
            // The largest change in a single channel decides, not the sum: a pixel that moves by
            // 30 in all four channels stays below a threshold of 40.
            const auto delta = std::max ({ std::abs (ca.getRed() - cb.getRed()),
                                           std::abs (ca.getGreen() - cb.getGreen()),
                                           std::abs (ca.getBlue() - cb.getBlue()),
                                           std::abs (ca.getAlpha() - cb.getAlpha()) });

            // The comparison is strict, so a threshold of 0 counts any change at all, while a
            // change of exactly 40 does not pass the default.
            if (delta > threshold)
                ++differing;
        }
    }

    return (double) differing / (double) (a.getWidth() * a.getHeight());
}

// Visible means more than about half covered, an alpha above 128 of 255, so a faint haze does not
// count as a picture. The search ends at the first such pixel.
bool hasVisiblePixels (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > 128)
                return true;

    return false;
}
} // namespace

//==============================================================================
TEST (EmbeddedResources, HoldExactlyTheListedAssets)
{
    // Comparing whole sets catches both directions: a listed asset that is not embedded, and an
    // embedded one that no table lists and no other test would look at.
    std::set<std::string> expected;

    for (const auto& list : { namesOf (bitmaps), namesOf (vectors), namesOf (fonts) })
        expected.insert (list.begin(), list.end());

    std::set<std::string> embedded;

    for (int i = 0; i < ZerfalResources::namedResourceListSize; ++i)
        embedded.insert (ZerfalResources::namedResourceList[i]);

    EXPECT_EQ (embedded, expected);
}

//==============================================================================
class EmbeddedBitmap : public testing::TestWithParam<Bitmap>
{
};

TEST_P (EmbeddedBitmap, DecodesToItsSizeAndFrameLayout)
{
    const auto& expected = GetParam();
    const auto image = decode (expected.name);
    ASSERT_TRUE (image.isValid()) << expected.name;

    EXPECT_EQ (image.getWidth(), expected.width);
    EXPECT_EQ (image.getHeight(), expected.height);
    // A strip must divide into whole frames: knob_large_png has 17028 rows, and 17028 / 129 leaves
    // 132 with no remainder. For a single frame this always holds.
    EXPECT_EQ (image.getHeight() % expected.frames, 0);

    if (expected.frames > 1)
    {
        // Only strips are held to square frames; single pictures such as the 960 by 920 background
        // need not be square.
        EXPECT_EQ (image.getHeight() / expected.frames, image.getWidth()) << "frames are square and stacked vertically";
    }

    // The background covers the whole window; everything else is drawn over
    // other art and needs its transparency.
    EXPECT_EQ (image.hasAlphaChannel(), ! expected.opaque);

    if (! expected.opaque)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Alpha up to 7 of 255 still counts as see-through. In a strip this pixel belongs to the
        // first frame.
        EXPECT_LT (pixels.getPixelColour (0, 0).getAlpha(), 8) << "the corner of " << expected.name << " shows through";
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// which the resource identifiers satisfy.
INSTANTIATE_TEST_SUITE_P (Images, EmbeddedBitmap, testing::ValuesIn (bitmaps), [] (const auto& test)
                          { return test.param.name; });

//==============================================================================
class KnobStrip : public testing::TestWithParam<Bitmap>
{
};

// Checks the strip in three steps: each frame shows something, each differs from the one before,
// and the first differs clearly from the last. The neighbour check uses threshold 0, so a single
// changed pixel is enough there.
TEST_P (KnobStrip, EveryFrameIsAStepOfTheKnob)
{
    const auto& expected = GetParam();
    const auto strip = decode (expected.name);
    ASSERT_TRUE (strip.isValid());
    const auto frameHeight = strip.getHeight() / expected.frames;

    for (int frame = 0; frame < expected.frames; ++frame)
        EXPECT_TRUE (hasVisiblePixels (frameOf (strip, frame, frameHeight))) << "frame " << frame << " is empty";

    // Neighbouring frames differ, so every parameter step moves the picture;
    // the ends of the travel differ plainly.
    for (int frame = 1; frame < expected.frames; ++frame)
        EXPECT_GT (differingShare (frameOf (strip, frame - 1, frameHeight), frameOf (strip, frame, frameHeight), 0), 0.0)
            << "frames " << frame - 1 << " and " << frame << " are the same";

    // Here the default threshold of 40 applies. A frame of 132 by 132 has 17424 pixels, so at
    // least 872 of them must change to exceed 5 percent.
    EXPECT_GT (differingShare (frameOf (strip, 0, frameHeight), frameOf (strip, expected.frames - 1, frameHeight)),
               0.05);
}

// These are positions in the bitmaps table, the four knob strips. Adding or moving a row above
// them shifts the positions, and this list must follow.
INSTANTIATE_TEST_SUITE_P (Filmstrips, KnobStrip, testing::Values (bitmaps[3], bitmaps[4], bitmaps[5], bitmaps[6]), [] (const auto& test)
                          { return test.param.name; });

//==============================================================================
class ButtonPair : public testing::TestWithParam<std::string>
{
};

// The parameter is the common stem of two resource names; the _on picture is the pressed state and
// the _off picture the normal one.
TEST_P (ButtonPair, DownAndNormalPicturesMatchInSizeAndDifferPlainly)
{
    const auto down = decode (GetParam() + "_on_png");
    const auto normal = decode (GetParam() + "_off_png");
    ASSERT_TRUE (down.isValid() && normal.isValid());
    // Must stop the test on a mismatch, because differingShare reads both pictures at the same
    // positions. For send, 158 by 148 is 23384 pixels, of which at least 702 must then differ to
    // exceed 3 percent.
    ASSERT_EQ (down.getBounds(), normal.getBounds());

    EXPECT_GT (differingShare (down, normal), 0.03) << "the two states of " << GetParam() << " look alike";
}

// The stems are written out and not derived from the bitmaps table, so a new pair of pictures has
// to be added in both places.
INSTANTIATE_TEST_SUITE_P (Buttons, ButtonPair, testing::Values ("send", "prev_preset", "next_preset", "save_preset", "delete_preset", "randomizer", "notifications", "options", "bypass", "delay_sync", "delay_enable", "delay_stereo"));

//==============================================================================
class VectorIcon : public testing::TestWithParam<Vector>
{
};

TEST_P (VectorIcon, IsBlackArtOnItsViewBox)
{
    const auto& expected = GetParam();
    const auto e = find (expected.name);
    ASSERT_NE (e.data, nullptr);

    const auto xml = juce::parseXML (juce::String::fromUTF8 (e.data, e.size));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("svg"));

    const auto w = juce::String (expected.width), h = juce::String (expected.height);
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 " + w + " " + h);

    // Without a matching width and height JUCE would squeeze the view box
    // into a 512 square.
    EXPECT_EQ (xml->getStringAttribute ("width"), w);
    EXPECT_EQ (xml->getStringAttribute ("height"), h);

    if (expected.singlePath)
    {
        EXPECT_EQ (xml->getNumChildElements(), 1);
    }

    auto drawable = juce::Drawable::createFromImageData (e.data, (size_t) e.size);
    ASSERT_NE (drawable, nullptr);
    // JUCE turns an SVG into a DrawableComposite, and the content area can be asked only of that
    // type.
    auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get());
    ASSERT_NE (composite, nullptr);

    const auto viewBox = juce::Rectangle<float> ((float) expected.width, (float) expected.height);
    EXPECT_EQ (composite->getContentArea(), viewBox);

    const auto art = drawable->getDrawableBounds();
    EXPECT_FALSE (art.isEmpty());
    // Half a unit of slack on each side allows for rounding in the bounds: on a 512 view box, art
    // may reach from -0.5 to 512.5.
    EXPECT_TRUE (viewBox.expanded (0.5f).contains (art)) << art.toString();

    // The editor recolours black; any other colour would stay as drawn.
    EXPECT_TRUE (drawable->replaceColour (juce::Colours::black, juce::Colours::red));
    // replaceColour tells whether it changed anything, so the second call must find no black left.
    // The drawable stays red for the rendering below.
    EXPECT_FALSE (drawable->replaceColour (juce::Colours::black, juce::Colours::red));

    // The image starts fully transparent, so visible pixels can only come from the drawing. The
    // graphics context sits in its own block and is gone before the pixels are read.
    juce::Image rendered (juce::Image::ARGB, 64, 64, true);
    {
        juce::Graphics g (rendered);
        // Centred placement keeps the proportions: a 640 by 512 icon is scaled by 0.1 to 64 by
        // 51.2.
        drawable->drawWithin (g, rendered.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    EXPECT_TRUE (hasVisiblePixels (rendered));
}

INSTANTIATE_TEST_SUITE_P (Icons, VectorIcon, testing::ValuesIn (vectors), [] (const auto& test)
                          { return test.param.name; });

//==============================================================================
class EmbeddedFont : public testing::TestWithParam<FontFile>
{
};

TEST_P (EmbeddedFont, LoadsAsOpenSansWithTheTextsTheProductShows)
{
    const auto e = find (GetParam().name);
    ASSERT_NE (e.data, nullptr);

    const auto typeface = juce::Typeface::createSystemTypefaceFor (e.data, (size_t) e.size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Open Sans");
    EXPECT_EQ (typeface->getStyle(), juce::String (GetParam().style));

    // Latin with accents, the euro and the trade-mark sign all have outlines.
    for (auto character : { (juce::juce_wchar) 'A', (juce::juce_wchar) 'z', (juce::juce_wchar) '0', (juce::juce_wchar) 0xe9, (juce::juce_wchar) 0x0151, (juce::juce_wchar) 0x20ac, (juce::juce_wchar) 0x2122 })
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
        // One character must give one glyph; the test stops otherwise, since glyphs[0] is read
        // next.
        ASSERT_EQ (glyphs.size(), 1);

        // An empty outline counts as a missing character, so the list above can hold only
        // characters that leave ink; a space would fail.
        juce::Path outline;
        EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], outline));
        EXPECT_FALSE (outline.isEmpty()) << "no glyph for U+" << juce::String::toHexString ((int) character);
    }
}

// Named by style because both files belong to the same family.
INSTANTIATE_TEST_SUITE_P (Fonts, EmbeddedFont, testing::ValuesIn (fonts), [] (const auto& test)
                          { return test.param.style; });
