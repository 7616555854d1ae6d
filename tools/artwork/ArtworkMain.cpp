// zerfal-artwork: draws the plug-in's images and icons and writes them as the
// PNG and SVG files that the build embeds.

#include "tools/artwork/ArtStyle.h"
#include "tools/artwork/ButtonArt.h"
#include "tools/artwork/IconShapes.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/PanelArt.h"
#include "tools/artwork/SvgDocument.h"

#include <iostream>

namespace
{
// Goes to standard output for --help, and to standard error behind the message when the arguments
// are wrong.
constexpr auto usage = R"(usage: zerfal-artwork --fonts FOLDER --output FOLDER

  --fonts FOLDER    the folder holding OpenSans-Bold.ttf (the digits and the
                    maker's mark are drawn in it)
  --output FOLDER   where the PNG and SVG files are written (created if needed)
)";

// An odd count gives the strip a middle frame: number 64, counting from 0, with 64 frames on
// either side.
constexpr int knobFrames = 129;
constexpr int maxSpheres = 10;

// Writes files into one folder and remembers the failures instead of stopping, so a single run
// names each file that could not be written. The caller has to ask succeeded() at the end; the
// writing methods return nothing.
class Writer
{
public:
    explicit Writer (juce::File folderToUse) : folder (std::move (folderToUse)) {}

    void png (const juce::String& name, const juce::Image& image)
    {
        juce::MemoryOutputStream data;
        juce::PNGImageFormat().writeImageToStream (image, data);
        write (name + ".png", data.getMemoryBlock());
    }

    // The down image becomes the "_on" file and the normal one "_off": "send" gives send_on.png
    // and send_off.png.
    void pair (const juce::String& name, const art::ButtonPair& images)
    {
        png (name + "_on", images.down);
        png (name + "_off", images.normal);
    }

    void svg (const juce::String& name, int width, int height, const juce::Array<juce::Path>& paths)
    {
        art::SvgDocument document (width, height);

        for (const auto& path : paths)
            document.addPath (path);

        const auto text = document.toText();
        // getNumBytesAsUTF8 leaves out the terminator, so no NUL ends up in the file.
        write (name + ".svg", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    bool succeeded() const { return failures.isEmpty(); }
    const juce::StringArray& getFailures() const { return failures; }

private:
    void write (const juce::String& fileName, const juce::MemoryBlock& data)
    {
        const auto file = folder.getChildFile (fileName);

        // Empty data is tested first and counts as a failure, so an image that encoded to nothing
        // leaves an existing file as it was.
        if (data.isEmpty() || ! file.replaceWithData (data.getData(), data.getSize()))
            failures.add (file.getFullPathName());
    }

    juce::File folder;
    juce::StringArray failures;
};

void writeImageStoreArt (Writer& out)
{
    out.png ("background", art::makeBackground (2));
    out.pair ("send", art::makeSendKey (158, 148));
    out.png ("knob_large", art::makeKnobFilmstrip (132, knobFrames));
    out.png ("knob_medium", art::makeKnobFilmstrip (94, knobFrames));
    out.png ("knob_small", art::makeKnobFilmstrip (40, knobFrames));
    out.png ("knob_spheres", art::makeSphereCountFilmstrip (132, maxSpheres));
    out.png ("lock_indicator", art::makeLockIndicator (64));
}

void writeWindowArt (Writer& out)
{
    namespace shapes = art::shapes;
    // The arrows' images are wider than high, so the height sets the symbol's size: 24 * 0.8 * 1.1
    // is about 21 pixels, which still fits.
    out.pair ("prev_preset", art::makeTopBarButton (42, 24, shapes::arrowUp(), 1.1f));
    out.pair ("next_preset", art::makeTopBarButton (42, 24, shapes::arrowDown(), 1.1f));
    out.pair ("save_preset", art::makeTopBarButton (50, 50, shapes::floppy(), 0.82f));
    out.pair ("delete_preset", art::makeTopBarButton (50, 50, shapes::bin(), 0.82f));
    out.pair ("randomizer", art::makeTopBarButton (50, 50, shapes::die(), 0.82f));
    out.pair ("notifications", art::makeTopBarButton (40, 40, shapes::bell()));
    out.pair ("options", art::makeTopBarButton (40, 40, shapes::cog()));
    out.pair ("bypass", art::makeTopBarButton (40, 40, shapes::power()));
    out.png ("sphere_backdrop", art::makeSphereBackdrop (704, 132));
    out.pair ("delay_sync", art::makeKeySwitch (40, shapes::notes(), shapes::notes()));
    out.pair ("delay_enable", art::makeKeySwitch (40, shapes::power(), shapes::power()));
    // The symbol for the down state comes first: on shows the stereo rings, off the single ring.
    // The two switches above pass one symbol twice and differ only in key and colour.
    out.pair ("delay_stereo", art::makeKeySwitch (40, shapes::stereoRings(), shapes::monoRing()));
}

// The braces wrap a single path into the array that svg() takes; gears() and logo() are passed
// without them. The numbers are the width and height of the SVG document.
void writeVectorIcons (Writer& out)
{
    namespace shapes = art::shapes;
    out.svg ("CornerResizer", 512, 512, { shapes::cornerResizer() });
    out.svg ("PadlockClosed", 448, 512, { shapes::padlockClosed() });
    out.svg ("PadlockOpen", 448, 512, { shapes::padlockOpen() });
    out.svg ("Gears", 640, 512, shapes::gears());
    out.svg ("Logo", 1500, 1500, shapes::logo());
    out.svg ("LinkDiscord", 640, 512, { shapes::chatBubble() });
    out.svg ("LinkInstagram", 448, 512, { shapes::camera() });
    out.svg ("LinkBluesky", 512, 512, { shapes::cloud() });
    out.svg ("LinkFacebook", 512, 512, { shapes::people() });
    out.svg ("LinkYoutube", 576, 512, { shapes::playScreen() });
    out.svg ("NotificationDownload", 512, 512, { shapes::download() });
    out.svg ("NotificationFace", 496, 512, { shapes::face() });
    out.svg ("NotificationNews", 576, 512, { shapes::newspaper() });
}

// Returns the exit code, so that main can report and leave in one statement.
int fail (const juce::String& message)
{
    std::cerr << "zerfal-artwork: " << message << "\n";
    return 1;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;

    // Decodes the arguments as UTF-8, because a juce::String made straight from a char pointer
    // expects plain ASCII and would spoil folder names with other letters.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::File fonts, output;

    for (int i = 0; i < args.size(); ++i)
    {
        // Arguments are handled from left to right, so --help wins over a missing folder but not
        // over a bad argument before it.
        if (args[i] == "--help")
        {
            std::cout << usage;
            return 0;
        }

        const auto option = args[i];

        // An option as the last argument has no value and falls through to the error. The ++i
        // consumes the value, so the loop does not see it as an option. Relative folders are
        // resolved against the working directory, absolute ones are kept, and a repeated option
        // takes its last value.
        if ((option == "--fonts" || option == "--output") && i + 1 < args.size())
            (option == "--fonts" ? fonts : output) = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else
            return fail ("unexpected argument " + option.quoted() + "\n" + usage);
    }

    // A default File means that the option was not given.
    if (fonts == juce::File() || output == juce::File())
        return fail (juce::String ("--fonts and --output are both needed\n") + usage);

    // The knob digits and the maker's mark need the typeface; drawing them in
    // a fallback font would silently change the artwork.
    art::setFontsFolder (fonts);

    // This first call loads the font from the folder just set. It comes before any output, so a
    // missing font leaves the output folder untouched.
    if (art::boldTypeface() == nullptr)
        return fail ("cannot read " + fonts.getChildFile ("OpenSans-Bold.ttf").getFullPathName());

    // A folder that already exists counts as success.
    if (! output.createDirectory())
        return fail ("cannot create " + output.getFullPathName());

    Writer out (output);
    writeImageStoreArt (out);
    writeWindowArt (out);
    writeVectorIcons (out);

    if (! out.succeeded())
        return fail ("could not write " + out.getFailures().joinIntoString (", "));

    return 0;
}
